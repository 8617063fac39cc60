// The iris overlay: covers the screen outside a circle that closes on a point (the screen
// centre, or the object with `followTag` mapped through the main camera) as "_Progress" goes
// from -0.1 to 1.1, and opens again. Same timeline as the fade; a child of the transition kit.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace vesk::games::transitionkit {

class TransitionKit;

class OpenCircleTransition : public engine::Component {
 public:
  // Property id of "_Offset" (the circle centre in viewport coordinates), looked up once.
  static const int offsetID;

  transitionkit::TransitionKit* TransitionKit = nullptr;  // set by the kit; the kit outlives its children
  int canvas = -1;
  std::shared_ptr<engine::Material> material;  // the full-canvas image's material ("Circle"), built at creation
  float duration = 1.0f;
  float holdDuration = 0.5f;
  float counterTransition = 0;
  float counterHold = 0;
  float loadingProgressTarget = 0;
  std::shared_ptr<engine::AsyncOperation> loading;
  bool RoutineWorking = false;
  bool FollowMouse = false;                  // design-time; nothing reads it
  std::string followTag;                     // tag of the object the circle closes on; "" = centre
  engine::Handle<engine::Transform> followTr;  // the followed object, found by tag on first use

  void ResetCounter();
  engine::Routine YieldTransition();
  // Writes the circle centre to "_Offset" (left as it was when the tagged object or camera is missing).
  void SetCenter();

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine FinishLaunchNextFrame();
};

}  // namespace vesk::games::transitionkit
