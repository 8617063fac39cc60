/*
 * Pins down the text form, calendar fields, rounding and arithmetic of DateTime and TimeSpan.
 * Values are counts of 100 ns ticks from 0001-01-01 plus a kind, and the text tests compare ticks
 * and kind separately so that a slip in either shows. Tests that need a local offset install a
 * FakeClock first, because formatting and converting local times take the offset from the clock.
 */
#include "engine/platform/date_time.h"

#include <gtest/gtest.h>

#include "engine/platform/utc_clock.h"

namespace engine {
namespace {

TEST(DateTime, RoundTripTextKeepsTicksAndKind) {
  // 330 minutes gives the +05:30 suffix that the Local rows expect; the half hour shows that
  // minutes are not dropped.
  FakeClock clock(DateTime::FromParts(2026, 1, 1), TimeSpan::FromMinutes(5 * 60 + 30));
  struct Case {
    DateTime value;
    const char* text;
  };
  // The last of the seven fraction digits is one tick: 1234567 ticks print as .1234567, and
  // 9999999 ticks are one short of a full second, so nothing may round up.
  const Case cases[] = {
      {DateTime(0, DateTimeKind::Utc), "0001-01-01T00:00:00.0000000Z"},
      {DateTime::MinValue(), "0001-01-01T00:00:00.0000000"},
      {DateTime(0, DateTimeKind::Local), "0001-01-01T00:00:00.0000000+05:30"},
      {DateTime::FromParts(2026, 12, 23, 10, 11, 12, 0) + TimeSpan(1234567), "2026-12-23T10:11:12.1234567Z"},
      {DateTime(DateTime::FromParts(2024, 2, 29, 23, 59, 59).Ticks() + 9999999, DateTimeKind::Unspecified),
       "2024-02-29T23:59:59.9999999"},
      {DateTime(DateTime::FromParts(1999, 12, 31, 8, 0, 0).Ticks(), DateTimeKind::Local),
       "1999-12-31T08:00:00.0000000+05:30"},
      {DateTime(DateTime::MaxValue().Ticks(), DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.ToRoundTripString(), c.text);
    auto back = DateTime::ParseRoundTrip(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(back->Ticks(), c.value.Ticks()) << c.text;
    EXPECT_EQ(back->Kind(), c.value.Kind()) << c.text;
  }

  // Tick 0 still prints as midnight under the new offset: only the suffix follows the clock, and
  // the wall time is not shifted.
  clock.SetLocalOffset(-TimeSpan::FromHours(8));
  EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToRoundTripString(), "0001-01-01T00:00:00.0000000-08:00");
}

TEST(DateTime, ParseAcceptsShortFractionsAndForeignOffsets) {
  const int64_t base = DateTime::FromParts(2026, 3, 1, 12, 30, 45).Ticks();
  struct Case {
    const char* text;
    int64_t ticks;
    DateTimeKind kind;
  };
  // A short fraction is padded on the right to seven digits: .5 is 5000000 ticks, .123 is 1230000
  // and .000001 is 10. A numeric offset gives the kind Local.
  const Case cases[] = {
      {"2026-03-01T12:30:45Z", base, DateTimeKind::Utc},
      {"2026-03-01T12:30:45.5Z", base + 5000000, DateTimeKind::Utc},
      {"2026-03-01T12:30:45.123", base + 1230000, DateTimeKind::Unspecified},
      {"2026-03-01T12:30:45.000001-03:00", base + 10, DateTimeKind::Local},
      {"2026-03-01T12:30:45+14:00", base, DateTimeKind::Local},  // wall time kept as written
  };
  for (const auto& c : cases) {
    auto parsed = DateTime::ParseRoundTrip(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
    EXPECT_EQ(parsed->Kind(), c.kind) << c.text;
  }
}

TEST(DateTime, ParseRejectsMalformedOrOutOfRangeText) {
  // Several entries sit just past a limit: eight fraction digits against seven, an offset of 15
  // hours where the test above accepts 14, second 60. 1900 is no leap year because it divides by
  // 100 but not by 400.
  const char* bad[] = {
      "",
      "garbage",
      "2026-12-23",
      "2026-12-23T10:11",
      "2026-12-23 10:11:12Z",
      " 2026-12-23T10:11:12Z",
      "2026-12-23T10:11:12Z ",
      "2026-12-23T10:11:12ZZ",
      "2026-12-23T10:11:12.Z",
      "2026-12-23T10:11:12.12345678Z",
      "2026-12-23T10:11:12.1234567X",
      "2026-12-23T10:11:12+05",
      "2026-12-23T10:11:12+0530",
      "2026-12-23T10:11:12+15:00",
      "2026-12-23T10:11:12+05:60",
      "0000-01-01T00:00:00Z",
      "2026-13-01T00:00:00Z",
      "2026-00-01T00:00:00Z",
      "2026-02-29T00:00:00Z",
      "1900-02-29T00:00:00Z",
      "2026-04-31T00:00:00Z",
      "2026-01-01T24:00:00Z",
      "2026-01-01T23:60:00Z",
      "2026-01-01T23:59:60Z",
      "2026-1-01T00:00:00Z",
      "+026-01-01T00:00:00Z",
  };
  for (const char* text : bad) EXPECT_FALSE(DateTime::ParseRoundTrip(text).has_value()) << '"' << text << '"';
  // The view covers the 20 visible characters plus a null byte, so the parser must go by the
  // view's length and not stop at the null.
  EXPECT_FALSE(DateTime::ParseRoundTrip(std::string_view("2026-01-01T00:00:00Z\0", 21)).has_value());
}

TEST(DateTime, CalendarFieldsAndDayOfWeekOfKnownDates) {
  struct Case {
    int y, m, d;
    DayOfWeek dow;
  };
  const Case cases[] = {
      {1, 1, 1, DayOfWeek::Monday},        {1970, 1, 1, DayOfWeek::Thursday}, {2000, 2, 29, DayOfWeek::Tuesday},
      {2026, 12, 26, DayOfWeek::Saturday}, {2026, 12, 27, DayOfWeek::Sunday}, {9999, 12, 31, DayOfWeek::Friday},
  };
  for (const auto& c : cases) {
    const DateTime t = DateTime::FromParts(c.y, c.m, c.d, 13, 14, 15, 16);
    EXPECT_EQ(t.GetDayOfWeek(), c.dow) << c.y << '-' << c.m << '-' << c.d;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 14);
    EXPECT_EQ(t.Second(), 15);
    EXPECT_EQ(t.Millisecond(), 16);
    // Date drops the time of day, here 13:14:15.016, and leaves midnight.
    EXPECT_EQ(t.Date().Ticks(), DateTime::FromParts(c.y, c.m, c.d).Ticks());
  }
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ToUnixSeconds(), 0.0);
  // 86400.5 seconds is one day and half a second, hence 2 January at 500 ms.
  EXPECT_EQ(DateTime::FromUnixSeconds(86400.5).Ticks(), DateTime::FromParts(1970, 1, 2, 0, 0, 0, 500).Ticks());
  EXPECT_EQ(DateTime::FromParts(2026, 2, 29), DateTime::MinValue()) << "invalid fields give MinValue";
  EXPECT_EQ(DateTime::FromParts(2026, 1, 1, 24), DateTime::MinValue());
}

TEST(TimeSpan, FromSecondsRoundsToNearestTick) {
  struct Case {
    double seconds;
    int64_t ticks;
  };
  // One tick is 0.0000001 s, so 0.00000004 is 0.4 of a tick and gives 0, while 0.00000005 is half
  // a tick and gives 1. Below zero, -0.6 of a tick gives -1, not 0.
  const Case cases[] = {
      {0.0, 0},          {1.0, 10000000},    {0.00000004, 0},  {0.00000005, 1}, {0.00000006, 1},
      {-0.00000006, -1}, {0.1234567, 1234567}, {1e-3, 10000}, {3600.0, kTicksPerHour},
      {0.3f, 3000000},  // a float's 0.3 is 0.30000001192...: rounds to 3000000
  };
  for (const auto& c : cases) EXPECT_EQ(TimeSpan::FromSeconds(c.seconds).Ticks(), c.ticks) << c.seconds;
  EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15000);
  EXPECT_EQ(TimeSpan::FromMilliseconds(0.00004).Ticks(), 0);
}

TEST(DateTime, ArithmeticAcrossMonthsYearsAndEnds) {
  const DateTime t = DateTime::FromParts(2024, 12, 31, 23, 0, 0);
  EXPECT_EQ(t + TimeSpan::FromHours(1), DateTime::FromParts(2025, 1, 1));
  EXPECT_EQ((t + TimeSpan::FromHours(1)).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::FromParts(2024, 3, 1) - TimeSpan::FromDays(1), DateTime::FromParts(2024, 2, 29));
  // 2024 is a leap year, so the two New Years lie 366 days apart; swapping them negates the span.
  EXPECT_EQ(DateTime::FromParts(2025, 1, 1) - DateTime::FromParts(2024, 1, 1), TimeSpan::FromDays(366));
  EXPECT_EQ(DateTime::FromParts(2024, 1, 1) - DateTime::FromParts(2025, 1, 1), -TimeSpan::FromDays(366));
  EXPECT_LT(DateTime::MinValue(), t);
  // Past either end the result pins to the end instead of wrapping into nonsense.
  EXPECT_EQ(DateTime::MinValue() - TimeSpan::FromDays(1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue() + TimeSpan::FromDays(1), DateTime::MaxValue());
  // 2025 full years of 365 days are 739125 days, plus 491 leap days (506 - 20 + 5), which makes
  // 739616.
  EXPECT_EQ((DateTime::FromParts(2026, 1, 1) - DateTime::MinValue()).TotalDays(), 739616.0);
}

TEST(DateTime, LocalConversionsUseTheClockOffset) {
  FakeClock clock(DateTime::FromParts(2026, 6, 1, 12), TimeSpan::FromHours(2));
  const DateTime utc = DateTime::FromParts(2026, 6, 1, 12);
  const DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.Hour(), 14);
  EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
  EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
  // 14:00 less the clock's two hours is 12:00 UTC again, even without the Local kind.
  EXPECT_EQ(DateTime(local.Ticks(), DateTimeKind::Unspecified).ToUniversalTime().Ticks(), utc.Ticks())
      << "unspecified is read as local";
}

}  // namespace
}  // namespace engine
