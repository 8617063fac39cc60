// A sliding window (one hour, one day ...) whose start is stored under one preference key as
// round-trip text. The window resets at the first HasResetOccurred() call on or after
// start + interval, never on its own; the caller clears its counters when it returns true. A
// start later than now (the clock was moved back) counts as an expired window, so a moved clock
// never holds a cap or a cache for longer than one interval.
//   PersistentResettableTimer hourly("interstitial_hour_reset", TimeSpan::FromHours(1));
//   if (hourly.HasResetOccurred()) countHour.SetValue(0);
#pragma once
#include <string>

#include "engine/platform/date_time.h"
#include "game/persistence/persistent_values.h"

namespace game {

class PersistentResettableTimer {
 public:
  // Binds the key (never reset: the minimum date-time) and keeps the interval; writes nothing.
  PersistentResettableTimer(std::string key, engine::TimeSpan resetInterval);

  // True when the window is over; then a new one starts now (stored and flushed). Logs the time
  // left through the info channel either way.
  bool HasResetOccurred();
  // Time until the next reset, never negative. Never writes.
  engine::TimeSpan TimeLeft() const;
  // Starts a new window now (stored and flushed).
  void Reset();

  const std::string& Key() const { return resetDateTime_.Key(); }
  engine::TimeSpan ResetInterval() const { return resetInterval_; }
  // The stored start of the current window (the minimum date-time if never reset).
  engine::DateTime LastReset() const { return resetDateTime_.Value(); }

 private:
  engine::TimeSpan Remaining() const;
  PersistentDateTime resetDateTime_;
  engine::TimeSpan resetInterval_;
};

}  // namespace game
