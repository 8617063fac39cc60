/*
 * Answers what time it is from one of three sources, tried in order: an installed FakeClock, the
 * run clock, then the system clock. The fake and run states are function-local statics that both
 * classes' methods read or replace. The run clock stores only a start instant and a real-time
 * base, so each read works out the time and nothing has to tick. Local time is that instant plus
 * the zone's offset for it.
 */
#include "engine/platform/utc_clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/check.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

struct FakeState {
  bool active = false;
  DateTime now;
  TimeSpan localOffset;
};

FakeState& Fake() {
  static FakeState s;
  return s;
}

// The run clock: `start` at the loop's real time `realBase`.
struct RunClock {
  bool active = false;
  DateTime start;
  double realBase = 0;
};

RunClock& Run() {
  static RunClock r;
  return r;
}

DateTime SystemNow() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
  const auto sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime(kUnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc);
}

}  // namespace

DateTime UtcClock::Now() {
  if (Fake().active) return Fake().now;
  if (!Run().active) return SystemNow();
  const DateTime now = Run().start + TimeSpan::FromSeconds(Time::realtimeSinceStartup() - Run().realBase);
  return DateTime(now.Ticks(), DateTimeKind::Utc);
}

void UtcClock::StartAt(DateTime utcStart) {
  Run() = RunClock{true, DateTime(utcStart.Ticks(), DateTimeKind::Utc), Time::realtimeSinceStartup()};
}

// Rebases the clock: StartAt takes a new real-time base along with the moved instant, so time
// already elapsed is not counted twice.
void UtcClock::Jump(TimeSpan by) {
  const DateTime now = Run().active ? Now() : SystemNow();
  StartAt(now + by);
}

void UtcClock::ResetForTests() { Run() = RunClock{}; }

DateTime UtcClock::LocalNow() {
  const DateTime utc = Now();
  return DateTime((utc + LocalOffset(utc)).Ticks(), DateTimeKind::Local);
}

TimeSpan UtcClock::LocalOffset(DateTime utc) {
  if (Fake().active) return Fake().localOffset;
  // Seconds since 1970, floored; the C library knows the zone rules for that instant.
  const int64_t rel = utc.Ticks() - kUnixEpochTicks;
  // Integer division truncates towards zero, so the negative branch rounds away from it: one tick
  // before 1970 gives -1, not 0.
  const int64_t secs = rel >= 0 ? rel / kTicksPerSecond : -((-rel + kTicksPerSecond - 1) / kTicksPerSecond);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  // An instant the C library cannot convert gets a zero offset, so local time then equals UTC.
  if (!localtime_r(&t, &tm)) return TimeSpan::Zero();
  return TimeSpan(static_cast<int64_t>(tm.tm_gmtoff) * kTicksPerSecond);
}

FakeClock::FakeClock(DateTime utcNow, TimeSpan localOffset) {
  ENGINE_CHECK(!Fake().active, "FakeClock: another FakeClock is already installed (they do not nest)");
  Fake().active = true;
  Fake().localOffset = localOffset;
  Set(utcNow);
}

// Clearing the active flag lets another FakeClock be installed; a run clock underneath keeps its
// state and is read again.
FakeClock::~FakeClock() { Fake() = FakeState{}; }

void FakeClock::Set(DateTime utcNow) { Fake().now = DateTime(utcNow.Ticks(), DateTimeKind::Utc); }

void FakeClock::Advance(TimeSpan by) { Set(Fake().now + by); }

void FakeClock::SetLocalOffset(TimeSpan offset) { Fake().localOffset = offset; }

}  // namespace engine
