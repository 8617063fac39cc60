// Play time of the current process, in seconds of game time: the game controller resets it once
// before the first scene loads and adds each frame's time while a run is in progress.
//   SessionTimer::Update(Time::deltaTime);   float t = SessionTimer::TimeInCurrentSession();
#pragma once

namespace game {

class SessionTimer {
 public:
  // Seconds accumulated since the last Reset.
  static float TimeInCurrentSession() { return timeInCurrentSession_; }
  // Back to 0.
  static void Reset() { timeInCurrentSession_ = 0.0f; }
  // Adds deltaTime seconds.
  static void Update(float deltaTime) { timeInCurrentSession_ += deltaTime; }

 private:
  static inline float timeInCurrentSession_ = 0.0f;
};

}  // namespace game
