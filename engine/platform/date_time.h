// Calendar instants and signed spans with 100-nanosecond ticks, as the game persists them.
// DateTime counts ticks since 0001-01-01 00:00:00 and carries a kind (UTC, local, unspecified);
// DateTime::MinValue() marks "never". TimeSpan is a signed tick count.
//   DateTime now = UtcClock::Now();            // kind Utc
//   std::string s = now.ToRoundTripString();   // "2026-12-23T10:11:12.1234567Z"
//   auto back = DateTime::ParseRoundTrip(s);   // same ticks, kind Utc
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan(t); }
  // From seconds (fractions kept to the tick; rounds to nearest tick).
  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMilliseconds(double ms);
  static constexpr TimeSpan FromMinutes(int64_t m) { return TimeSpan(m * kTicksPerMinute); }
  static constexpr TimeSpan FromHours(int64_t h) { return TimeSpan(h * kTicksPerHour); }
  static constexpr TimeSpan FromDays(int64_t d) { return TimeSpan(d * kTicksPerDay); }
  static constexpr TimeSpan Zero() { return TimeSpan(0); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  // From calendar fields (month 1-12, day 1-31); out-of-range fields give MinValue.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Utc);
  // From seconds since 1970-01-01 UTC (rounded to the tick, clamped to MinValue..MaxValue).
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);
  static constexpr DateTime MinValue() { return DateTime(0, DateTimeKind::Unspecified); }
  static constexpr DateTime MaxValue() { return DateTime(3155378975999999999LL, DateTimeKind::Unspecified); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DayOfWeek GetDayOfWeek() const;
  // Midnight of the same calendar day, same kind.
  DateTime Date() const;
  // Seconds since 1970-01-01, treating the ticks as UTC.
  double ToUnixSeconds() const;

  // The same instant as UTC (local kind: minus the offset at that instant; unspecified: as local).
  DateTime ToUniversalTime() const;
  // The same instant in the machine's local zone (uses UtcClock's local offset; unspecified: as UTC).
  DateTime ToLocalTime() const;

  // ISO 8601 round-trip text: "yyyy-MM-ddTHH:mm:ss.fffffff" + "Z" (UTC), "+hh:mm" (local), "" (unspecified).
  std::string ToRoundTripString() const;
  // Parses round-trip text (also accepts 1-7 fractional digits or none); none for anything
  // else, out-of-range fields or trailing characters. Text with an offset gives kind Local with the
  // wall time as written (the offset is not applied).
  static std::optional<DateTime> ParseRoundTrip(std::string_view text);

  // Adds a span, same kind; a result past either end stops at MinValue/MaxValue ticks.
  DateTime operator+(TimeSpan s) const;
  DateTime operator-(TimeSpan s) const;
  constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
  // Instants compare by ticks only, as the game's stored values always do.
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
