/*
 * Checks a timer that keeps its last reset time in the preference store and reports when a fixed
 * interval has passed. HasResetOccurred both tests the window and, once it has expired, stores the
 * current time as the start of a new one; TimeLeft and LastReset just read. A fake clock starting
 * at kStart replaces real time, so the tests move it and compare exact spans. Log lines are
 * checked too, because the check writes its result to the info channel.
 */
#include "game/persistence/persistent_resettable_timer.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/utc_clock.h"
#include "support/test_support.h"

namespace game {
namespace {

using engine::DateTime;
using engine::FakeClock;
using engine::LogCapture;
using engine::PreferenceStore;
using engine::TimeSpan;

const DateTime kStart = DateTime::FromParts(2026, 12, 26, 9);  // UTC

class ResettableTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllForTests();
    // The tests look for debug lines, so the info channel has to be on; the last test turns it off
    // again.
    engine::AppInfo::SetInfoChannel(true);
  }
  void TearDown() override { ResetAllForTests(); }
  FakeClock clock_{kStart};
};

TEST_F(ResettableTimerTest, FirstCheckOnANewKeyResetsAndTheNextOneDoesNot) {
  PersistentResettableTimer timer("reset_session_per_hour", TimeSpan::FromHours(1));
  EXPECT_FALSE(PreferenceStore::HasKey("reset_session_per_hour")) << "nothing is stored before the first check";
  LogCapture log;
  EXPECT_TRUE(timer.HasResetOccurred());
  EXPECT_EQ(PreferenceStore::GetString("reset_session_per_hour"), "2026-12-26T09:00:00.0000000Z");
  EXPECT_TRUE(log.Contains("[DEBUG] [reset_session_per_hour] Reset occurred!"));
  log.Clear();
  EXPECT_FALSE(timer.HasResetOccurred());
  EXPECT_TRUE(log.Contains("[DEBUG] [reset_session_per_hour] Time left before reset: 1h 0m 0s"));
  EXPECT_FALSE(log.ContainsFragment("Reset occurred"));
}

// The window slides: it starts at the check that detected the reset, not on the hour.
TEST_F(ResettableTimerTest, WindowResetsAtTheFirstCheckAfterItExpires) {
  PersistentResettableTimer timer("interstitial_hour_reset", TimeSpan::FromHours(1));
  // Storing kStart up front makes the first step measure a running window instead of the first
  // check on a new key.
  timer.Reset();
  struct Step {
    TimeSpan advance;
    bool resets;
    TimeSpan timeLeftAfter;
  };
  // Advances add up across the rows. The reset in the third row happens 2 h 30 min after kStart
  // and opens its window there, so 30 minutes later half of the hour is left.
  const Step steps[] = {
      {TimeSpan::FromMinutes(59) + TimeSpan::FromSeconds(59), false, TimeSpan::FromSeconds(1)},
      {TimeSpan::FromSeconds(1), true, TimeSpan::FromHours(1)},         // exactly at start + interval
      {TimeSpan::FromMinutes(90), true, TimeSpan::FromHours(1)},         // long past: new window from now
      {TimeSpan::FromMinutes(30), false, TimeSpan::FromMinutes(30)},
  };
  int i = 0;
  for (const Step& s : steps) {
    clock_.Advance(s.advance);
    EXPECT_EQ(timer.HasResetOccurred(), s.resets) << "step " << i;
    EXPECT_EQ(timer.TimeLeft(), s.timeLeftAfter) << "step " << i;
    ++i;
  }
}

TEST_F(ResettableTimerTest, AResetTimeInTheFutureIsAnExpiredWindowThatRestartsAtNow) {
  PersistentResettableTimer timer("daily_reward_time", TimeSpan::FromDays(1));
  timer.Reset();
  const DateTime movedBack = kStart - TimeSpan::FromHours(5);  // the clock was moved back
  clock_.Set(movedBack);
  // Here the last reset lies five hours ahead. Plain subtraction would leave 24 + 5 = 29 hours,
  // but the window counts as expired, so the player does not wait longer than a day.
  EXPECT_EQ(timer.TimeLeft(), TimeSpan::Zero());
  EXPECT_EQ(timer.LastReset(), kStart) << "TimeLeft must not write";
  EXPECT_TRUE(timer.HasResetOccurred());
  EXPECT_EQ(timer.LastReset(), movedBack);
  // 23 of the 24 hours counted from the moved clock have passed, which leaves one.
  clock_.Advance(TimeSpan::FromHours(23));
  EXPECT_FALSE(timer.HasResetOccurred()) << "the new window runs from the moved clock";
  EXPECT_EQ(timer.TimeLeft(), TimeSpan::FromHours(1));
}

TEST_F(ResettableTimerTest, TimeLeftOfAnExpiredWindowIsZeroAndResetsNothing) {
  PersistentResettableTimer timer("remote_settings_timer", TimeSpan::FromHours(1));
  timer.Reset();
  clock_.Advance(TimeSpan::FromHours(3));
  EXPECT_EQ(timer.TimeLeft(), TimeSpan::Zero());
  EXPECT_EQ(timer.LastReset(), kStart) << "TimeLeft must not write";
  // Asking a timer that was not reset before gives zero and must not create its key, or a later
  // first check would no longer count as a reset.
  EXPECT_EQ(PersistentResettableTimer("never_reset", TimeSpan::FromHours(1)).TimeLeft(), TimeSpan::Zero());
  EXPECT_FALSE(PreferenceStore::HasKey("never_reset"));
}

// The log shows the hours, minutes and seconds components of the remaining span: whole days
// are not in the hours, and an expired window shows negative parts.
TEST_F(ResettableTimerTest, TimeLeftLineShowsComponentsWithTheirSign) {
  struct Case {
    TimeSpan interval;
    TimeSpan elapsed;
    const char* line;
  };
  // In the first row 60:00 minus 25:10 leaves 34:50. In the second 3 h 3 min 4 s have passed, two
  // hours and more beyond the interval, so the parts turn negative. Three days minus a second is 2
  // days 23:59:59, of which the days are dropped; a full three days therefore reads as zero.
  const Case cases[] = {
      {TimeSpan::FromHours(1), TimeSpan::FromSeconds(25 * 60 + 10), "0h 34m 50s"},
      {TimeSpan::FromHours(1), TimeSpan::FromSeconds(2 * 3600 + 3 * 60 + 4 + 3600), "-2h -3m -4s"},
      {TimeSpan::FromDays(3), TimeSpan::FromSeconds(1), "23h 59m 59s"},
      {TimeSpan::FromDays(3), TimeSpan::Zero(), "0h 0m 0s"},
  };
  for (const Case& c : cases) {
    PreferenceStore::DeleteAll();
    PersistentResettableTimer timer("daily_reward_time", c.interval);
    // The previous row moved the clock, so it goes back to kStart before the reset time is stored.
    clock_.Set(kStart);
    timer.Reset();
    clock_.Advance(c.elapsed);
    // Capturing starts after the setup, so the lines come from the check alone.
    LogCapture log;
    timer.HasResetOccurred();
    EXPECT_TRUE(log.Contains(std::string("[DEBUG] [daily_reward_time] Time left before reset: ") + c.line))
        << "expected " << c.line << ", got " << (log.lines().empty() ? "nothing" : log.lines()[0].message);
  }
}

TEST_F(ResettableTimerTest, UnparsableStoredTimeCountsAsNeverReset) {
  PreferenceStore::SetString("reset_session_per_day", "yesterday");
  PersistentResettableTimer timer("reset_session_per_day", TimeSpan::FromDays(1));
  // The minimum date lies so far back that the window counts as expired, and the next check
  // replaces the unreadable text with a valid time.
  EXPECT_EQ(timer.LastReset(), DateTime::MinValue());
  EXPECT_TRUE(timer.HasResetOccurred());
  EXPECT_EQ(timer.LastReset(), kStart);
}

TEST_F(ResettableTimerTest, InfoChannelOffWritesNoLines) {
  engine::AppInfo::SetInfoChannel(false);
  PersistentResettableTimer timer("reset_session_per_hour", TimeSpan::FromHours(1));
  LogCapture log;
  // The two checks cover both the reset and the waiting path: their results stay the same with the
  // channel off, and neither writes a line.
  EXPECT_TRUE(timer.HasResetOccurred());
  EXPECT_FALSE(timer.HasResetOccurred());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace game
