// "Now" for the whole game. The system clock by default; tests install a FakeClock and move it.
//   FakeClock clock(DateTime::FromParts(2026, 12, 26, 9));   // a Saturday, UTC
//   clock.Advance(TimeSpan::FromHours(2));
#pragma once
#include "engine/platform/date_time.h"

namespace engine {

class UtcClock {
 public:
  // The current instant, kind Utc.
  static DateTime Now();
  // The current instant in the local zone, kind Local.
  static DateTime LocalNow();
  // The local zone's offset from UTC at the given UTC instant.
  static TimeSpan LocalOffset(DateTime utc);
};

// Replaces the clock while it lives. Not nestable.
class FakeClock {
 public:
  explicit FakeClock(DateTime utcNow, TimeSpan localOffset = TimeSpan::Zero());
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  void Set(DateTime utcNow);
  void Advance(TimeSpan by);
  void SetLocalOffset(TimeSpan offset);
};

}  // namespace engine
