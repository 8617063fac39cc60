// CameraController: drives the game scene's orthographic camera. The rink sprite sets the zoom
// (the camera's half-height fits the rink to the screen), the camera follows the hero upwards
// only at x = 0, shakes briefly on landings, publishes the box it sees, and after a crash glides
// onto the hero zooming in and back again.
//   cam->ShakeCamera(0.15f, 0.05f);   co_await cam->RestoreCameraZoomFocus(0.5f);
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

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

  engine::Handle<GameController> game_controller;
  engine::Handle<engine::Transform> player;
  engine::Vector3 offset{0, 0, 0};
  engine::Handle<engine::SpriteRenderer> rink;
  CameraFit CameraFitType = CameraFit::vertical;
  float offSetZoom = 0;
  engine::Vector3 rinkStartScale{1, 1, 1};
  engine::Vector3 rinkZoomInScale{0.65f, 0.65f, 0.65f};
  engine::Vector3 startPosition;
  engine::Vector3 cameraPosition;
  engine::Vector3 _lastFramePosition;
  engine::Bounds cameraBounds;
  float shakeTimer = 0;
  float shakeMagnitude = 0;
  engine::Vector3 shakeOffset{0, 0, 0};

  void Start() override;
  void Update() override;
  void ShakeCamera(float duration, float magnitude);
  void SetupSize();
  void FollowPlayer();
  void UpdateViewBox();
  engine::Routine FocusAndZoomMistake(float moveDuration);
  engine::Routine RestoreCameraZoomFocus(float moveDuration);

  engine::Camera* camera() const { return _camera.get(); }
  // Where the camera stands and how far it sees (half-height) once play resumes after a crash:
  // the followed height and the zoomed-out rink, whatever the crash glide left.
  engine::Vector3 resumeViewPosition() const { return cameraPosition + offset; }
  float resumeOrthographicSize() const;

 private:
  float HalfHeightFor(engine::Vector2 rinkSize) const;
  engine::Handle<engine::Camera> _camera;
};

}  // namespace game
