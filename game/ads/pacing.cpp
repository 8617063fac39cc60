/*
 * Works only on its arguments: the caller passes in the current time, and no state is kept between
 * calls.
 */
#include "game/ads/pacing.h"

#include <cmath>
#include <cstdio>

namespace game {

using engine::DateTime;
using engine::TimeSpan;

TimeSpan CooldownLeft(TimeSpan cooldown, DateTime since, DateTime now) {
  if (since > now) return TimeSpan::Zero();
  // Goes negative once the cooldown has run out: 45 s with 50 s elapsed gives -5 s, so callers
  // must take zero or less as over.
  return cooldown - (now - since);
}

int BackoffSeconds(float base, int n, int minSeconds, int maxSeconds) {
  const int exponent = (n < 1 ? 1 : n) - 1;
  // With base 2, n 4, minimum 60 and maximum 300 this is 8 × 60 = 480, returned as 300. The
  // negated test below also turns NaN into the minimum.
  float delay = std::pow(base, static_cast<float>(exponent)) * static_cast<float>(minSeconds);
  // Clamp before converting: a long failure series overflows any integer (pow gives inf).
  if (!(static_cast<double>(delay) >= minSeconds)) return minSeconds;
  if (static_cast<double>(delay) > maxSeconds) return maxSeconds;
  return static_cast<int>(delay);
}

std::string TwoDigits(long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

long long WholeMinutes(TimeSpan span) { return span.Ticks() / engine::kTicksPerMinute; }
int HoursComponent(TimeSpan span) { return static_cast<int>((span.Ticks() / engine::kTicksPerHour) % 24); }
int MinutesComponent(TimeSpan span) { return static_cast<int>((span.Ticks() / engine::kTicksPerMinute) % 60); }
int SecondsComponent(TimeSpan span) { return static_cast<int>((span.Ticks() / engine::kTicksPerSecond) % 60); }

// Hours are dropped: 3725 s reads "02m:05s".
std::string MinutesSecondsText(TimeSpan span) {
  return TwoDigits(MinutesComponent(span)) + "m:" + TwoDigits(SecondsComponent(span)) + "s";
}

}  // namespace game
