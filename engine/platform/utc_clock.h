// "Now" for the whole game. The system clock by default; a run clock (--clock) starts at a given
// instant and then follows the loop's real time (headless: the frames' simulated time, so 60
// frames of 1/60 s are one second; windowed: the real clock); tests install a FakeClock.
//   FakeClock clock(DateTime::FromParts(2026, 12, 26, 9));   // a Saturday, UTC
//   clock.Advance(TimeSpan::FromHours(2));
//   UtcClock::StartAt(DateTime::FromParts(2026, 12, 26, 9));  // main, for --clock
//   UtcClock::Jump(TimeSpan::FromHours(1));                    // a script's "clock +3600"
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

  // From now on the clock reads `utcStart` plus the real time that passes (Time::realtimeSinceStartup).
  static void StartAt(DateTime utcStart);
  // Moves the clock by `by` (negative: back); the system clock becomes a run clock from its now.
  static void Jump(TimeSpan by);
  // Back to the system clock (tests).
  static void ResetForTests();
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
