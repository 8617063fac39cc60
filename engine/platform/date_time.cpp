#include "engine/platform/date_time.h"

#include <cmath>

#include "engine/platform/utc_clock.h"

namespace engine {
namespace {

constexpr int64_t kMinTicks = DateTime::MinValue().Ticks();
constexpr int64_t kMaxTicks = DateTime::MaxValue().Ticks();
// Ticks of 1970-01-01 00:00:00.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
// Offsets written or read in round-trip text stay within +-14:00, as real zones do.
constexpr int64_t kMaxOffsetTicks = 14 * kTicksPerHour;

constexpr bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int DaysInMonth(int64_t y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar (y >= 1).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years counted from March so the leap day is the last day of a year.
  y -= m <= 2;
  const int64_t era = y / 400;  // y >= 0 here
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era*146097 + doe counts days from 0000-03-01; 0001-01-01 is day 306 of that count.
  return era * 146097 + doe - 306;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

// Inverse of DaysFromCivil for days >= 0.
constexpr Civil CivilFromDays(int64_t days) {
  const int64_t z = days + 306;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Civil{yoe + era * 400 + (month <= 2), month, day};
}

static_assert(DaysFromCivil(1, 1, 1) == 0);
static_assert(DaysFromCivil(1970, 1, 1) * kTicksPerDay == kUnixEpochTicks);
static_assert(DaysFromCivil(9999, 12, 31) * kTicksPerDay + kTicksPerDay - 1 == kMaxTicks);
static_assert(CivilFromDays(0).year == 1 && CivilFromDays(0).month == 1 && CivilFromDays(0).day == 1);

int64_t ClampTicks(int64_t t) { return t < kMinTicks ? kMinTicks : (t > kMaxTicks ? kMaxTicks : t); }

// Rounds `value` (in ticks) to the nearest tick, clamped to the int64 range; NaN gives 0.
int64_t RoundToTicks(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18) return INT64_MAX;
  if (value <= -9.2e18) return INT64_MIN;
  return std::llround(value);
}

// Ticks of the calendar fields clamped to the representable range.
Civil CivilOf(int64_t ticks) { return CivilFromDays(ClampTicks(ticks) / kTicksPerDay); }
int64_t TimeOfDay(int64_t ticks) { return ClampTicks(ticks) % kTicksPerDay; }

void AppendDigits(std::string& out, int64_t value, int width) {
  char buf[20];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(width));
}

// Reads exactly `width` ASCII digits at text[pos]; advances pos.
bool ReadDigits(std::string_view text, size_t& pos, int width, int& out) {
  if (pos + static_cast<size_t>(width) > text.size()) return false;
  int v = 0;
  for (int i = 0; i < width; ++i) {
    const char c = text[pos + static_cast<size_t>(i)];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += static_cast<size_t>(width);
  out = v;
  return true;
}

bool ReadChar(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(RoundToTicks(s * static_cast<double>(kTicksPerSecond))); }

TimeSpan TimeSpan::FromMilliseconds(double ms) {
  return TimeSpan(RoundToTicks(ms * static_cast<double>(kTicksPerMillisecond)));
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return MinValue();
  const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                        minute * kTicksPerMinute + second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
  return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  if (std::isnan(seconds)) return MinValue();
  // Round the offset from 1970 alone: added to the epoch in double it would lose ~100 ticks.
  const int64_t rel = RoundToTicks(seconds * static_cast<double>(kTicksPerSecond));
  if (rel > kMaxTicks - kUnixEpochTicks) return DateTime(kMaxTicks, kind);
  if (rel < -kUnixEpochTicks) return DateTime(kMinTicks, kind);
  return DateTime(kUnixEpochTicks + rel, kind);
}

int DateTime::Year() const { return static_cast<int>(CivilOf(ticks_).year); }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(TimeOfDay(ticks_) / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(TimeOfDay(ticks_) / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TimeOfDay(ticks_) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TimeOfDay(ticks_) / kTicksPerMillisecond % 1000); }

DayOfWeek DateTime::GetDayOfWeek() const {
  // Day 0 (0001-01-01) was a Monday.
  return static_cast<DayOfWeek>((ClampTicks(ticks_) / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
  const int64_t t = ClampTicks(ticks_);
  return DateTime(t - t % kTicksPerDay, kind_);
}

double DateTime::ToUnixSeconds() const {
  return static_cast<double>(ticks_ - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset belongs to the UTC instant, which is what we are looking for: guess with the
  // offset at the wall time read as UTC, then correct once (enough across a DST change).
  const int64_t guess = ClampTicks(ticks_ - UtcClock::LocalOffset(DateTime(ticks_, DateTimeKind::Utc)).Ticks());
  const int64_t utc = ticks_ - UtcClock::LocalOffset(DateTime(guess, DateTimeKind::Utc)).Ticks();
  return DateTime(ClampTicks(utc), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const DateTime utc(ticks_, DateTimeKind::Utc);
  return DateTime(ClampTicks(ticks_ + UtcClock::LocalOffset(utc).Ticks()), DateTimeKind::Local);
}

std::string DateTime::ToRoundTripString() const {
  const int64_t t = ClampTicks(ticks_);
  const Civil c = CivilFromDays(t / kTicksPerDay);
  const int64_t tod = t % kTicksPerDay;
  std::string s;
  s.reserve(33);
  AppendDigits(s, c.year, 4);
  s += '-';
  AppendDigits(s, c.month, 2);
  s += '-';
  AppendDigits(s, c.day, 2);
  s += 'T';
  AppendDigits(s, tod / kTicksPerHour, 2);
  s += ':';
  AppendDigits(s, tod / kTicksPerMinute % 60, 2);
  s += ':';
  AppendDigits(s, tod / kTicksPerSecond % 60, 2);
  s += '.';
  AppendDigits(s, tod % kTicksPerSecond, 7);
  switch (kind_) {
    case DateTimeKind::Utc: s += 'Z'; break;
    case DateTimeKind::Unspecified: break;
    case DateTimeKind::Local: {
      const int64_t utc = ToUniversalTime().Ticks();
      int64_t off = UtcClock::LocalOffset(DateTime(utc, DateTimeKind::Utc)).Ticks();
      if (off > kMaxOffsetTicks) off = kMaxOffsetTicks;
      if (off < -kMaxOffsetTicks) off = -kMaxOffsetTicks;
      s += off < 0 ? '-' : '+';
      const int64_t minutes = (off < 0 ? -off : off) / kTicksPerMinute;
      AppendDigits(s, minutes / 60, 2);
      s += ':';
      AppendDigits(s, minutes % 60, 2);
      break;
    }
  }
  return s;
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view text) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !ReadChar(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second))
    return std::nullopt;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;

  int64_t fraction = 0;
  if (ReadChar(text, pos, '.')) {
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (text[pos++] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 7; ++digits) fraction *= 10;
  }

  DateTimeKind kind = DateTimeKind::Unspecified;
  if (pos < text.size()) {
    const char c = text[pos++];
    if (c == 'Z') {
      kind = DateTimeKind::Utc;
    } else if (c == '+' || c == '-') {
      int oh = 0, om = 0;
      if (!ReadDigits(text, pos, 2, oh) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, om) || om > 59 ||
          oh * kTicksPerHour + om * kTicksPerMinute > kMaxOffsetTicks)
        return std::nullopt;
      // The wall time is kept as written; the offset only marks the text as local.
      kind = DateTimeKind::Local;
    } else {
      return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;

  const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                        minute * kTicksPerMinute + second * kTicksPerSecond + fraction;
  return DateTime(ticks, kind);
}

DateTime DateTime::operator+(TimeSpan s) const {
  const int64_t d = s.Ticks();
  // Saturate instead of wrapping: a span past either end pins the result to MinValue/MaxValue.
  if (d > 0 && ticks_ > kMaxTicks - d) return DateTime(kMaxTicks, kind_);
  if (d < 0 && ticks_ < kMinTicks - d) return DateTime(kMinTicks, kind_);
  return DateTime(ticks_ + d, kind_);
}

DateTime DateTime::operator-(TimeSpan s) const {
  if (s.Ticks() == INT64_MIN) return DateTime(kMaxTicks, kind_);
  return *this + TimeSpan(-s.Ticks());
}

}  // namespace engine
