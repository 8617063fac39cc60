// Frame time for the whole engine. The loop writes these once per frame (stage 1); game code
// reads them and sets timeScale and targetFrameRate.
//   transform.position += velocity * Time::deltaTime;
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  // Game time of the last frame in seconds: real frame time x timeScale, capped at maximumDeltaTime.
  static inline float deltaTime = 0.0f;
  // Real time of the last frame in seconds (capped at maximumDeltaTime too).
  static inline float unscaledDeltaTime = 0.0f;
  // Game seconds since start-up.
  static inline double time = 0.0;
  // Real seconds since start-up, as of the start of this frame.
  static inline double unscaledTime = 0.0;
  // Multiplies real time into game time; 0.001 for the crash slow motion.
  static inline float timeScale = 1.0f;
  // Frames started since start-up; the first frame is 1.
  static inline int64_t frameCount = 0;
  // Seconds per fixed physics step.
  static inline float fixedDeltaTime = 0.02f;
  // Longest frame that counts, in seconds.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  // Real seconds since start-up at the moment of the call (headless: the simulated clock).
  static double realtimeSinceStartup();
};

struct Application {
  // Frames per second the loop paces to; 60 by default, the TV guard drops it to 30.
  static inline int targetFrameRate = 60;
  // Set by Quit(); the loop ends after the current frame.
  static inline bool quitRequested = false;
  // True while the app is paused (minimised window).
  static inline bool isPaused = false;
  // Asks the loop to end after this frame.
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
