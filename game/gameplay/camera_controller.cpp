#include "game/gameplay/camera_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller.h"

namespace game {

using namespace engine;

void CameraController::Start() {
  _camera = GetComponent<Camera>();
  startPosition = transform().position();
  cameraPosition = startPosition;
  _lastFramePosition = startPosition;
  if (rink) {
    rinkStartScale = rink->transform().localScale();
    rinkZoomInScale = rinkStartScale * 0.65f;
  }
  SetupSize();
  UpdateViewBox();
}

void CameraController::Update() {
  if (!game_controller || !game_controller->InGame) return;
  SetupSize();
  FollowPlayer();
  UpdateViewBox();
  _lastFramePosition = cameraPosition;
}

void CameraController::ShakeCamera(float duration, float magnitude) {
  shakeTimer = duration;
  shakeMagnitude = magnitude;
}

float CameraController::HalfHeightFor(Vector2 size) const {
  if (!_camera) return 0;
  float W = static_cast<float>(_camera->pixelWidth()), H = static_cast<float>(_camera->pixelHeight());
  float current = _camera->orthographicSize;
  if (W <= 0 || H <= 0 || size.x <= 0 || size.y <= 0) return current;  // keep the previous size
  switch (CameraFitType) {
    case CameraFit::vertical: return size.x * H / W * 0.5f + offSetZoom;
    case CameraFit::horizontal: return size.y * 0.5f + offSetZoom;
    case CameraFit::area:
      if (W / H >= size.x / size.y) return size.y * 0.5f + offSetZoom;
      return size.y * 0.5f * ((size.x / size.y) / (W / H)) + offSetZoom;
  }
  return current;
}

void CameraController::SetupSize() {
  if (!_camera || !rink) return;
  Vector3 s = rink->bounds().size();
  _camera->orthographicSize = HalfHeightFor({s.x, s.y});
}

float CameraController::resumeOrthographicSize() const {
  if (!rink) return _camera ? _camera->orthographicSize : 0;
  Vector3 s = rink->bounds().size();
  Vector3 now = rink->transform().localScale();
  float kx = now.x != 0 ? rinkStartScale.x / now.x : 1, ky = now.y != 0 ? rinkStartScale.y / now.y : 1;
  return HalfHeightFor({s.x * kx, s.y * ky});
}

void CameraController::FollowPlayer() {
  float heroY = player ? player->position().y : cameraPosition.y;
  cameraPosition.x = 0;
  cameraPosition.y = cameraPosition.y > heroY ? _lastFramePosition.y : heroY;
  cameraPosition.z = startPosition.z;
  if (shakeTimer > 0) {
    // A random point inside the unit sphere (x and y are what show).
    Vector3 p;
    do {
      p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    } while (p.sqrMagnitude() > 1);
    shakeOffset = {p.x * shakeMagnitude, p.y * shakeMagnitude, 0};
    shakeTimer -= Time::deltaTime;
  } else {
    shakeOffset = Vector3{};
  }
  transform().set_position(cameraPosition + offset + shakeOffset);
}

void CameraController::UpdateViewBox() {
  if (!_camera || !_camera->orthographic()) return;
  float o = _camera->orthographicSize, a = _camera->aspect();
  cameraBounds.center = transform().position();
  cameraBounds.extents = Vector3{2 * o * a, 2 * o, 100} * 0.5f;
}

Routine CameraController::FocusAndZoomMistake(float moveDuration) {
  Vector3 start = transform().position();
  Vector3 target = player ? Vector3{player->position().x, player->position().y, start.z} : start;
  Vector3 scale0 = rink ? rink->transform().localScale() : Vector3::one();
  float elapsed = 0;
  while (elapsed < moveDuration) {
    elapsed += Time::unscaledDeltaTime;
    float k = std::clamp(elapsed / moveDuration, 0.0f, 1.0f);
    transform().set_position(start + (target - start) * k);
    if (rink) rink->transform().set_localScale(scale0 + (rinkZoomInScale - scale0) * k);
    SetupSize();
    co_await NextFrame{};
  }
  transform().set_position(target);
  if (rink) rink->transform().set_localScale(rinkZoomInScale);
  SetupSize();
}

Routine CameraController::RestoreCameraZoomFocus(float moveDuration) {
  Vector3 start = transform().position();
  Vector3 target{0, player ? player->position().y : start.y, start.z};
  Vector3 scale0 = rink ? rink->transform().localScale() : Vector3::one();
  float elapsed = 0;
  while (elapsed < moveDuration) {
    elapsed += Time::unscaledDeltaTime;
    float k = std::clamp(elapsed / moveDuration, 0.0f, 1.0f);
    transform().set_position(start + (target - start) * k);
    if (rink) rink->transform().set_localScale(scale0 + (rinkStartScale - scale0) * k);
    SetupSize();
    co_await NextFrame{};
  }
  transform().set_position(target);
  if (rink) rink->transform().set_localScale(rinkStartScale);
  SetupSize();
}

}  // namespace game
