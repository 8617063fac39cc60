// Shared arithmetic of the two pacing handlers: what is left of a cooldown measured from a
// stored time stamp, the exponential back-off after failed loads, and the "05m:07s" texts of
// their log lines and toasts. A stamp later than now (the clock was moved back) counts as
// expired, so a moved clock never keeps an ad locked out.
//   TimeSpan left = CooldownLeft(requestCooldown.Value(), lastDateTimeRequest.Value(), UtcClock::Now());
//   int delay = BackoffSeconds(2.0f, failures, 60, 300);   // 60, 120, 240, 300 ...
#pragma once
#include <string>

#include "engine/platform/date_time.h"

namespace game {

// cooldown − (now − since); zero when `since` lies after `now`.
engine::TimeSpan CooldownLeft(engine::TimeSpan cooldown, engine::DateTime since, engine::DateTime now);

// base^(n−1) × minSeconds in single precision, clamped (below min gives min, otherwise above max
// gives max) before it becomes whole seconds (truncated); n below 1 counts as 1.
int BackoffSeconds(float base, int n, int minSeconds, int maxSeconds);

// Two-digit text of a number ("07"; wider numbers keep their digits).
std::string TwoDigits(long long value);
// "{minutes component}m:{seconds component}s" of a span, each two digits ("02m:05s").
std::string MinutesSecondsText(engine::TimeSpan span);
// The whole minutes of a span (rounded down) and the seconds component of a span.
long long WholeMinutes(engine::TimeSpan span);
int MinutesComponent(engine::TimeSpan span);
int SecondsComponent(engine::TimeSpan span);
int HoursComponent(engine::TimeSpan span);

}  // namespace game
