// Shared wait objects, so repeated waits allocate nothing: one game-time wait per distinct
// duration, created on first use and kept for the life of the process.
//   co_await Yielders::Get(0.07f);
#pragma once
#include <unordered_map>

#include "engine/core/routine.h"

namespace vesk::games::transitionkit {

class Yielders {
 public:
  // The cached game-time wait of exactly `seconds` (created on first use; never freed).
  static const engine::WaitForSeconds* Get(float seconds);

  // Real-time waits by duration (kept for callers; nothing here fills it).
  static std::unordered_map<float, engine::WaitForSecondsRealtime>& TimeIntervalRealTime();
  // One shared end-of-frame wait and one shared physics-step wait.
  static const engine::WaitForEndOfFrame* EndOfFrame();
  static const engine::WaitForFixedUpdate* FixedUpdate();
};

}  // namespace vesk::games::transitionkit
