// The fade overlay: a full-screen cover drawn on its own screen layer at sorting order 100 in
// the material's "_Color", opaque as "_Progress" goes from -0.1 (uncovered) to 1.1 (covered).
// A child of the transition kit, inactive while no transition runs; the kit starts its
// transition routine so that the routine survives the scene change.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/render/material.h"

namespace vesk::games::transitionkit {

class TransitionKit;

class FadeTransition : public engine::Component {
 public:
  transitionkit::TransitionKit* TransitionKit = nullptr;  // set by the kit; the kit outlives its children
  int canvas = -1;                          // the overlay's screen layer (sorting order 100)
  std::shared_ptr<engine::Material> material;  // the full-canvas image's material ("Fader"), built at creation
  float duration = 1.0f;                    // seconds of cover plus uncover (FadeScene: half the request)
  float holdDuration = 0.5f;                // seconds the screen stays covered after the load
  float counterTransition = 0;              // the progress last written to the material
  std::shared_ptr<engine::AsyncOperation> loading;  // the running scene load; cleared on disable
  bool RoutineWorking = false;              // the transition routine runs

  // Progress 0 in the counter and the material.
  void ResetCounter();
  // Cover, load, hold, clean up, uncover (real time). Ends at once if already running.
  engine::Routine YieldTransition();

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine DeactivateNextFrame();
};

}  // namespace vesk::games::transitionkit
