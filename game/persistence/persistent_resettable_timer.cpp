/*
 * Measures a time window from a stored start instant against the UTC clock. HasResetOccurred and
 * TimeLeft both rest on Remaining, which works everything out from the stored start on each call,
 * so no running countdown is held in memory.
 */
#include "game/persistence/persistent_resettable_timer.h"

#include <utility>

#include "engine/platform/utc_clock.h"
#include "game/common/log.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;
using engine::UtcClock;

namespace {

// Hours, minutes and seconds components of a span (truncated toward zero, sign kept; the whole
// days are not part of the hours component).
int HoursPart(TimeSpan s) { return static_cast<int>((s.Ticks() / engine::kTicksPerHour) % 24); }
int MinutesPart(TimeSpan s) { return static_cast<int>((s.Ticks() / engine::kTicksPerMinute) % 60); }
int SecondsPart(TimeSpan s) { return static_cast<int>((s.Ticks() / engine::kTicksPerSecond) % 60); }

}  // namespace

PersistentResettableTimer::PersistentResettableTimer(std::string key, TimeSpan resetInterval)
    : resetDateTime_(std::move(key), DateTime::MinValue()), resetInterval_(resetInterval) {}

TimeSpan PersistentResettableTimer::Remaining() const {
  DateTime now = UtcClock::Now();
  DateTime last = resetDateTime_.Value();
  if (last > now) return TimeSpan::Zero();  // the clock went back: the window is over
  // Negative once the window has run out: start 10:00, one hour, now 11:20 gives minus 20 minutes.
  // A start at the minimum date-time gives a hugely negative span, so the first check resets.
  return resetInterval_ - (now - last);
}

bool PersistentResettableTimer::HasResetOccurred() {
  TimeSpan remaining = Remaining();
  Log::Info([&] {
    return "[DEBUG] [" + Key() + "] Time left before reset: " + std::to_string(HoursPart(remaining)) + "h " +
           std::to_string(MinutesPart(remaining)) + "m " + std::to_string(SecondsPart(remaining)) + "s";
  });
  if (remaining > TimeSpan::Zero()) return false;
  // The new window starts at this call, not at the old one's end: checked at 11:20, a one-hour
  // window next ends at 12:20.
  resetDateTime_.SetValue(UtcClock::Now());
  Log::Info([&] { return "[DEBUG] [" + Key() + "] Reset occurred!"; });
  return true;
}

TimeSpan PersistentResettableTimer::TimeLeft() const {
  TimeSpan remaining = Remaining();
  return remaining > TimeSpan::Zero() ? remaining : TimeSpan::Zero();
}

void PersistentResettableTimer::Reset() { resetDateTime_.SetValue(UtcClock::Now()); }

}  // namespace game
