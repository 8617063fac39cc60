/*
 * Owns the iris overlay's material, screen layer and circle centre. The shared overlay routine
 * animates the progress and has the centre recomputed on each animated frame, so the circle can
 * track a moving object while it closes and opens.
 */
#include "game/transitionkit/open_circle_transition.h"

#include "engine/core/game_object.h"
#include "engine/render/screen_layers.h"
#include "engine/render/camera.h"
#include "engine/render/overlay_draw.h"
#include "game/transitionkit/overlay_material.h"
#include "game/transitionkit/overlay_routine.h"
#include "game/transitionkit/transition_kit.h"

namespace vesk::games::transitionkit {

const int OpenCircleTransition::offsetID = engine::Shader::PropertyToID("_Offset");

void OpenCircleTransition::Awake() {
  material = detail::MakeOverlayMaterial("Circle");
  canvas = engine::ScreenLayers::Add(kOverlaySortingOrder, [this](SDL_Renderer* r) {
    if (gameObject().activeInHierarchy() && enabled()) engine::DrawOverlay(r, *material);
  });
  ResetCounter();
}

void OpenCircleTransition::Start() { StartCoroutine(FinishLaunchNextFrame()); }

// One frame after launch: hide the overlay and run the kit's end-of-transition bookkeeping once.
engine::Routine OpenCircleTransition::FinishLaunchNextFrame() {
  co_await engine::NextFrame{};
  gameObject().SetActive(false);
  followTag = "";
  followTr.reset();
  // The kit assigns this pointer only after AddComponent returns, hence the null check. The call
  // fires OnTransitionEnd and empties all four event lists, so listeners added before this frame
  // do not outlast it.
  if (TransitionKit) TransitionKit->CompletedTransition();
}

void OpenCircleTransition::OnDisable() { loading.reset(); }

void OpenCircleTransition::OnDestroy() {
  if (canvas >= 0) engine::ScreenLayers::Remove(canvas);
  canvas = -1;
}

void OpenCircleTransition::ResetCounter() {
  counterTransition = 0;
  counterHold = 0;
  loadingProgressTarget = 0;
  material->SetFloat(TransitionKitConstants::_Progress, 0);
}

// The overlay routine detects this method by name at compile time; if it were renamed or made
// private, the code would still build but the centre would no longer be updated.
void OpenCircleTransition::SetCenter() {
  if (followTag.empty()) {
    material->SetVector(offsetID, {0.5f, 0.5f, 0, 0});
    return;
  }
  // The search runs only while the handle is empty, so a tag that matches nothing yet is tried
  // again on the next call.
  if (!followTr) {
    if (engine::GameObject* go = engine::GameObject::FindWithTag(followTag)) followTr = &go->transform();
  }
  engine::Camera* camera = engine::Camera::main();
  if (camera && followTr) {
    engine::Vector3 vp = camera->WorldToViewportPoint(followTr->position());
    material->SetVector(offsetID, {vp.x, vp.y, 0, 0});
  }
}

engine::Routine OpenCircleTransition::YieldTransition() { return detail::RunOverlayTransition(this); }

}  // namespace vesk::games::transitionkit
