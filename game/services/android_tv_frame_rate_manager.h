// Keeps the game at 60 frames per second and drops an Android TV that cannot hold it to 30,
// for this launch and every later one (the preference "TV_LowPerformance" remembers it).
// Lives on the ads facade's object; the facade calls OnUpdate every frame.
//   auto* guard = go->AddComponent<AndroidTVFrameRateManager>();   ...   guard->OnUpdate();
#pragma once
#include <cstdint>

#include "engine/core/component.h"

namespace game {

class AndroidTVFrameRateManager : public engine::Component {
 public:
  static constexpr const char* PREF_KEY_LOW_PERFORMANCE = "TV_LowPerformance";

  int slowFrames = 0;                 // slow frames in the current window
  float frameTimeThreshold = 0.02f;   // seconds of real time; a longer frame is slow
  int frameCheckCount = 60;           // window length in frames (windows follow Time::frameCount)
  int slowFrameLimit = 10;            // slow frames in one window that drop the target to 30
  bool frameRateReduced = false;
  bool isAndroidTV = false;
  bool needsCheck = true;

  // Reads the UI mode and picks the starting target frame rate.
  void Start() override;
  // Counts a slow frame and closes a window on every frameCheckCount-th frame.
  void OnUpdate();

 private:
  // Real seconds from the start of the previous frame to the start of this one.
  float RealFrameTime();
  int64_t lastFrame_ = -1;
  double lastFrameStart_ = 0;
};

}  // namespace game
