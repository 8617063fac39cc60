// CameraController drives the game scene's orthographic camera (the object tagged "MainCamera").
// The rink sprite sets the zoom: every frame the half-height is recomputed so that the rink fills
// the screen in the chosen fit, so scaling the rink down zooms in. While the run is played the
// camera follows the hero upwards only, at x = 0, shakes on landings and publishes the box it
// sees (cameraBounds, read by the chunk retirement). After a crash two routines glide onto the
// hero zoomed in and back out; both count real time. References are set by the scene builder
// and valid until the scene unloads.
//   cam->ShakeCamera(0.15f, 0.05f);
//   StartCoroutine(cam->FocusAndZoomMistake(0.5f));  ...  co_await cam->RestoreCameraZoomFocus(0.5f);
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class GameController;

class CameraController : public engine::Component {
 public:
  enum class CameraFit : int32_t { vertical = 0, horizontal = 1, area = 2 };

  // Share of the start scale the rink takes when zoomed in on a crash.
  static constexpr float kZoomInScale = 0.65f;

  GameController* game_controller = nullptr;  // its InGame gates the per-frame work (none: always on)
  engine::Transform* player = nullptr;        // the hero
  engine::Vector3 offset{};                   // added to the followed position (world units)
  engine::SpriteRenderer* rink = nullptr;     // its world bounds define the zoom and the field's height
  CameraFit CameraFitType = CameraFit::vertical;
  float offSetZoom = 0;                       // added to the computed half-height (world units)

  engine::Transform* rinkTr = nullptr;
  engine::Vector3 rinkStartScale{1, 1, 1};
  engine::Vector3 rinkZoomInScale{kZoomInScale, kZoomInScale, kZoomInScale};
  engine::Transform* camera_tr = nullptr;
  engine::Camera* _camera = nullptr;
  engine::Vector3 startPosition{};
  engine::Vector3 cameraPosition{};       // followed position before offset and shake
  engine::Vector3 _lastFramePosition{};
  engine::Bounds cameraBounds{};          // what the camera sees now (world units)
  float shakeTimer = 0;                   // seconds of shake left
  float shakeMagnitude = 0;               // world units
  engine::Vector3 shakeOffset{};

  void Start() override;
  void Update() override;

  // Starts a shake of `duration` seconds and radius `magnitude` units, replacing one in progress.
  void ShakeCamera(float duration, float magnitude);
  // Recomputes the half-height from the rink's size; a rink of zero size keeps the previous one.
  void SetupSize();
  // Moves the camera after the hero: x = 0, never down, plus offset and shake.
  void FollowPlayer();
  // Recomputes cameraBounds from the camera's position, half-height and aspect.
  void UpdateViewBox();
  // Routine: glide onto the hero and zoom in over `moveDuration` real seconds.
  engine::Routine FocusAndZoomMistake(float moveDuration);
  // Routine: glide back to x = 0 and zoom out over `moveDuration` real seconds.
  engine::Routine RestoreCameraZoomFocus(float moveDuration);

  engine::Camera* camera() const { return _camera; }
  // Where the camera stands and how far it sees (half-height) once following resumes after a
  // crash (a continue): the followed height plus offset and the zoomed-out rink, whatever a
  // crash glide left the camera at.
  engine::Vector3 resumeViewPosition() const;
  float resumeOrthographicSize() const;
  // Half-height fitting a rink of world size `rinkSize` to the screen; `fallback` when the rink
  // has no size (or the fit type is unknown).
  float FitOrthographicSize(engine::Vector2 rinkSize, float fallback) const;

 private:
  bool Playing() const;
  engine::Routine Glide(engine::Vector3 target, engine::Vector3 rinkTarget, float moveDuration);
};

}  // namespace game
