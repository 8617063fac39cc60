// The transition timeline both overlays share (internal to the kit): cover, fire
// BeforeSceneLoad, load, hold, unload unused assets, fire AfterSceneLoad, uncover, complete.
// Elapsed time is real time, added after each frame's progress has been written.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/transitionkit/transition_kit.h"

namespace vesk::games::transitionkit::detail {

inline constexpr float kUncovered = -0.1f;
inline constexpr float kCovered = 1.1f;

// `overlay` is a child of the kit and lives as long as the kit that runs this routine.
template <class Overlay>
engine::Routine RunOverlayTransition(Overlay* overlay) {
  using namespace engine;
  constexpr bool kIris = requires { overlay->SetCenter(); };
  if (overlay->RoutineWorking) co_return;
  overlay->RoutineWorking = true;
  overlay->gameObject().SetActive(true);
  TransitionKit* kit = overlay->TransitionKit;
  kit->SetWorking(true);
  Utils::FireAndClearEvent(kit->OnTransitionStart);

  const float step = overlay->duration * 0.5f;
  float elapsed = 0;
  while (elapsed < step) {
    float progress = kUncovered + (kCovered - kUncovered) * Mathf::Clamp01(elapsed / step);
    overlay->counterTransition = progress;
    overlay->material->SetFloat(TransitionKitConstants::_Progress, progress);
    if constexpr (kIris) overlay->SetCenter();
    elapsed += Time::unscaledDeltaTime;
    co_await NextFrame{};
  }
  overlay->material->SetFloat(TransitionKitConstants::_Progress, kCovered);
  Utils::FireAndClearEvent(kit->BeforeSceneLoad);

  if (kit->NextSceneIndex >= 0) overlay->loading = SceneManager::LoadSceneAsync(kit->NextSceneIndex);
  else if (!kit->NextSceneName.empty()) overlay->loading = SceneManager::LoadSceneAsync(kit->NextSceneName);
  if (auto load = overlay->loading) {
    while (!load->isDone) co_await NextFrame{};
  }

  co_await WaitForSecondsRealtime{overlay->holdDuration};

  // Unused assets go while the screen is still covered (C++ has no collector to run after it).
  auto unload = Resources::UnloadUnusedAssets();
  while (unload && !unload->isDone) co_await NextFrame{};
  Utils::FireAndClearEvent(kit->AfterSceneLoad);

  elapsed = 0;
  while (elapsed < step) {
    float progress = kCovered - (kCovered - kUncovered) * Mathf::Clamp01(elapsed / step);
    if constexpr (kIris) overlay->SetCenter();
    overlay->counterTransition = progress;
    overlay->material->SetFloat(TransitionKitConstants::_Progress, progress);
    elapsed += Time::unscaledDeltaTime;
    co_await NextFrame{};
  }
  overlay->material->SetFloat(TransitionKitConstants::_Progress, kUncovered);
  kit->CompletedTransition();
  overlay->RoutineWorking = false;
  overlay->gameObject().SetActive(false);
}

}  // namespace vesk::games::transitionkit::detail
