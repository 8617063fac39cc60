/*
 * Checks the arithmetic behind ad pacing: the exponential back-off, the time left of a cooldown
 * and its text form.
 */
#include "game/ads/pacing.h"

#include <gtest/gtest.h>

#include <climits>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

TEST(PacingTest, BackOffGrowsFromTheMinimumAndIsClampedBeforeItBecomesWholeSeconds) {
  struct Case {
    float base;
    int n, min, max;
    int expected;
  };
  // The third attempt gives 2^2 x 60 = 240, the fourth 480, cut to 300. When min exceeds max, as
  // in 100 and 50, max wins.
  for (Case c : {Case{2.0f, 1, 60, 300, 60}, Case{2.0f, 3, 60, 300, 240}, Case{2.0f, 4, 60, 300, 300},
                 Case{1.5f, 3, 60, 180, 135}, Case{1.5f, 0, 60, 180, 60},  // n below 1 counts as 1
                 Case{2.0f, 40, 60, 300, 300},                            // past any integer before the clamp
                 Case{2.0f, 5000, 60, 300, 300},                          // pow gives inf
                 Case{2.0f, 40, 60, INT_MAX, INT_MAX}, Case{2.0f, 1, 100, 50, 50}}) {
    EXPECT_EQ(BackoffSeconds(c.base, c.n, c.min, c.max), c.expected)
        << c.base << "^(" << c.n << "-1) x " << c.min << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST(PacingTest, ACooldownFromAStampInTheFutureIsOver) {
  const DateTime now = DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  const TimeSpan cooldown = TimeSpan::FromSeconds(45);
  EXPECT_EQ(CooldownLeft(cooldown, now - TimeSpan::FromSeconds(20), now), TimeSpan::FromSeconds(25));
  // Plain subtraction would leave 3 h 45 s to wait here, so a stamp ahead of the clock has to
  // count as expired.
  EXPECT_EQ(CooldownLeft(cooldown, now + TimeSpan::FromHours(3), now), TimeSpan::Zero());
  // The fraction is dropped, not rounded: 125.9 s is 2 minutes and 5 seconds.
  EXPECT_EQ(MinutesSecondsText(TimeSpan::FromSeconds(125.9)), "02m:05s");
}

}  // namespace
}  // namespace game
