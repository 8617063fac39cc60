/*
 * Turns pauses and resumes into persistent session counts for the current day and hour. Pausing or
 * quitting stamps the time; Start and each resume go through HandleResume, which compares that
 * stamp with now and adds a session only when the gap was long enough. Start must have built the
 * stored values first, so the other entry points check for null.
 */
#include "game/ads/session_tracker.h"

#include "engine/core/log.h"
#include "engine/platform/utc_clock.h"
#include "game/ads/remote_keys.h"

namespace game {

using engine::TimeSpan;
using engine::UtcClock;

namespace {
constexpr int kDefaultSessionGapSeconds = 300;
}  // namespace

int SessionTracker::GetSessionsToday() const { return session_per_day ? session_per_day->Value() : 0; }
int SessionTracker::GetSessionPerHour() const { return session_per_hour ? session_per_hour->Value() : 0; }

void SessionTracker::Start() {
  instance = this;
  session_per_day = std::make_unique<PersistentInt>("session_per_day", 0);
  session_per_hour = std::make_unique<PersistentInt>("session_per_hour", 0);
  lastPauseTime = std::make_unique<PersistentDateTime>("last_pause_time", UtcClock::Now());
  reset_sessions_per_day = std::make_unique<PersistentResettableTimer>("reset_session_per_day", TimeSpan::FromDays(1));
  reset_sessions_per_hour = std::make_unique<PersistentResettableTimer>("reset_session_per_hour", TimeSpan::FromHours(1));
  // Comes last because it reads all five values built above.
  HandleResume();
}

void SessionTracker::OnApplicationPause(bool paused) {
  if (!lastPauseTime) return;  // not started yet
  if (paused) lastPauseTime->SetValue(UtcClock::Now());
  else HandleResume();
}

void SessionTracker::OnApplicationQuit() {
  if (lastPauseTime) lastPauseTime->SetValue(UtcClock::Now());
}

// The gap itself still belongs to the old session: with 300 s, a return after exactly 300 s
// changes nothing and one after 301 s counts.
void SessionTracker::HandleResume() {
  const engine::DateTime now = UtcClock::Now();
  const engine::DateTime pausedAt = lastPauseTime->Value();
  const int gap = RemoteKeys::Session::SessionGap(kDefaultSessionGapSeconds);
  // A pause stamped later than now (the clock was moved back) counts as long over.
  if (pausedAt <= now && !(now - pausedAt > TimeSpan::FromSeconds(gap))) {
    engine::Debug::Log("[SessionTracker] Resume occurred, but within same session window.");
    return;
  }
  // Expired windows are emptied before the increment, so the session that opens a new window is
  // counted in it as 1. The two windows roll independently.
  if (reset_sessions_per_day->HasResetOccurred()) {
    session_per_day->SetValue(0);
    reset_sessions_per_day->Reset();
  }
  if (reset_sessions_per_hour->HasResetOccurred()) {
    session_per_hour->SetValue(0);
    reset_sessions_per_hour->Reset();
  }
  session_per_day->SetValue(session_per_day->Value() + 1);
  session_per_hour->SetValue(session_per_hour->Value() + 1);
  engine::Debug::Log("[SessionTracker] New session started. Today: " + std::to_string(session_per_day->Value()) +
                     ", This hour: " + std::to_string(session_per_hour->Value()));
}

}  // namespace game
