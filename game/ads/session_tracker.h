// Counts sessions per sliding hour and day. A session begins when the app starts or comes back
// from the background after more than "session_gap" seconds (remote, default 300) away. The
// counters and windows persist; the facade reads the hourly count for its engagement rate.
// Lives on the ads facade's object, which adds it when it starts.
//   int thisHour = SessionTracker::instance->GetSessionPerHour();
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/persistence/persistent_resettable_timer.h"
#include "game/persistence/persistent_values.h"

namespace game {

class SessionTracker : public engine::Component {
 public:
  // The tracker that started last (null before one starts or once it is gone).
  static inline engine::Handle<SessionTracker> instance;

  // Sessions in the current daily window.
  int GetSessionsToday() const;
  // Sessions in the current hourly window.
  int GetSessionPerHour() const;

  void Start() override;
  // Pause stamps the time; resume counts a new session after a long enough gap.
  void OnApplicationPause(bool paused) override;
  // The desktop app can close without a pause first (Android always pauses): stamp it as one.
  void OnApplicationQuit() override;

 private:
  void HandleResume();
  std::unique_ptr<PersistentInt> session_per_day;
  std::unique_ptr<PersistentInt> session_per_hour;
  std::unique_ptr<PersistentResettableTimer> reset_sessions_per_day;
  std::unique_ptr<PersistentResettableTimer> reset_sessions_per_hour;
  std::unique_ptr<PersistentDateTime> lastPauseTime;
};

}  // namespace game
