/*
 * Tests the source of the current time, first on the system clock and then with a FakeClock in its
 * place. A FakeClock takes over from its construction to the end of its scope, and both the
 * current time and the local offset come from it meanwhile.
 */
#include "engine/platform/utc_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

TEST(UtcClock, SystemClockGivesUtcNowAndTheZoneOffset) {
  // std::time may read a coarse clock that lags the precise one by a tick, so the bounds come
  // from the precise clock.
  auto unixNow = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const double beforeSeconds = unixNow();
  const DateTime now = UtcClock::Now();
  const double afterSeconds = unixNow();
  const std::time_t before = static_cast<std::time_t>(beforeSeconds);
  EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
  EXPECT_GE(now.ToUnixSeconds(), beforeSeconds - 0.001);
  EXPECT_LE(now.ToUnixSeconds(), afterSeconds + 0.001);

  std::tm tm{};
  localtime_r(&before, &tm);
  // tm_gmtoff is in seconds east of UTC, so a zone two hours ahead gives 7200 times the ticks of a
  // second.
  EXPECT_EQ(UtcClock::LocalOffset(DateTime::FromUnixSeconds(static_cast<double>(before))).Ticks(),
            tm.tm_gmtoff * kTicksPerSecond);
  const DateTime localNow = UtcClock::LocalNow();
  EXPECT_EQ(localNow.Kind(), DateTimeKind::Local);
  EXPECT_LT(std::abs((localNow.ToUniversalTime() - UtcClock::Now()).TotalSeconds()), 1.0);
}

TEST(UtcClock, FakeClockReplacesNowWhileItLives) {
  const DateTime saturday = DateTime::FromParts(2026, 12, 26, 9);
  {
    FakeClock clock(saturday, TimeSpan::FromHours(-5));
    EXPECT_EQ(UtcClock::Now(), saturday);
    EXPECT_EQ(UtcClock::Now().Kind(), DateTimeKind::Utc);
    // 09:00 UTC less five hours is 04:00.
    EXPECT_EQ(UtcClock::LocalNow().Hour(), 4);
    EXPECT_EQ(UtcClock::LocalNow().Kind(), DateTimeKind::Local);
    clock.Advance(TimeSpan::FromHours(2));
    EXPECT_EQ(UtcClock::Now(), DateTime::FromParts(2026, 12, 26, 11));
    // Passes a Local value on purpose: the clock must still report UTC.
    clock.Set(DateTime::FromParts(2030, 1, 1, 0, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(UtcClock::Now().Kind(), DateTimeKind::Utc) << "Now is always UTC";
    clock.SetLocalOffset(TimeSpan::FromHours(3));
    EXPECT_EQ(UtcClock::LocalOffset(saturday), TimeSpan::FromHours(3));
  }
  // Two seconds of slack cover std::time, which counts only whole seconds.
  EXPECT_LT(std::abs(UtcClock::Now().ToUnixSeconds() - static_cast<double>(std::time(nullptr))), 2.0)
      << "the system clock is back";
}

}  // namespace
}  // namespace engine
