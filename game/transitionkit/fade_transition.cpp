/*
 * Owns the fade's material and screen layer, while the shared overlay routine drives the progress
 * and the scene load. The layer stays registered between transitions, and the object's active
 * state decides whether it draws.
 */
#include "game/transitionkit/fade_transition.h"

#include "engine/core/game_object.h"
#include "engine/render/screen_layers.h"
#include "engine/render/overlay_draw.h"
#include "game/transitionkit/overlay_material.h"
#include "game/transitionkit/overlay_routine.h"
#include "game/transitionkit/transition_kit.h"

namespace vesk::games::transitionkit {

void FadeTransition::Awake() {
  material = detail::MakeOverlayMaterial("Fader");
  canvas = engine::ScreenLayers::Add(kOverlaySortingOrder, [this](SDL_Renderer* r) {
    if (gameObject().activeInHierarchy() && enabled()) engine::DrawOverlay(r, *material);
  });
  ResetCounter();
}

void FadeTransition::Start() { StartCoroutine(DeactivateNextFrame()); }

engine::Routine FadeTransition::DeactivateNextFrame() {
  co_await engine::NextFrame{};
  gameObject().SetActive(false);
}

// Drops only this component's reference: the routine waits on its own copy of the load, and a
// later cover-only transition finds none to wait for.
void FadeTransition::OnDisable() { loading.reset(); }

void FadeTransition::OnDestroy() {
  // The layer's callback captures this, so it must not outlive the component.
  if (canvas >= 0) engine::ScreenLayers::Remove(canvas);
  canvas = -1;
}

void FadeTransition::ResetCounter() {
  counterTransition = 0;
  material->SetFloat(TransitionKitConstants::_Progress, 0);
}

engine::Routine FadeTransition::YieldTransition() { return detail::RunOverlayTransition(this); }

}  // namespace vesk::games::transitionkit
