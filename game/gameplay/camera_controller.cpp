/*
 * Sizes the camera from the rink's bounds and places it by the hero's height. While playing,
 * Update sets size, then position, then the view box that reads both, and last stores the followed
 * position for the next frame. Glide moves the same camera and rink but leaves cameraPosition
 * alone, so the resume functions can still tell where following will pick up.
 */
#include "game/gameplay/camera_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/app_info.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace game {

using namespace engine;

namespace {

// Depth of the published view box (world units); the game is flat.
constexpr float kViewDepth = 100.0f;

// A random point inside the unit sphere (rejection sampling, a few draws on average).
Vector3 InsideUnitSphere() {
  while (true) {
    Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace

void CameraController::Start() {
  camera_tr = &transform();
  _camera = GetComponent<Camera>();
  startPosition = camera_tr->position();
  if (rink) {
    rinkTr = &rink->transform();
    rinkStartScale = rinkTr->localScale();
    rinkZoomInScale = rinkStartScale * kZoomInScale;
    // The rink is a guide for designers; its bounds count in every build.
    rink->gameObject().SetActive(AppInfo::isDevelopmentBuild());
  }
}

void CameraController::Update() {
  if (!Playing()) return;
  SetupSize();
  FollowPlayer();
  UpdateViewBox();
  _lastFramePosition = cameraPosition;
}

void CameraController::ShakeCamera(float duration, float magnitude) {
  shakeTimer = duration;
  shakeMagnitude = magnitude;
}

float CameraController::FitOrthographicSize(Vector2 rinkSize, float fallback) const {
  float w = rinkSize.x, h = rinkSize.y;
  if (!(w > 0) || !(h > 0) || !_camera) return fallback;  // a rink of no size would give NaN
  float W = static_cast<float>(_camera->pixelWidth()), H = static_cast<float>(_camera->pixelHeight());
  if (!(W > 0) || !(H > 0)) return fallback;
  float size = fallback;
  // The result is half the visible height. For a 6 by 10 rink on 1080 by 1920 pixels with
  // offSetZoom 0, vertical fits the rink's width: 6 * 1920 / 1080 / 2 = 5.33. Horizontal fits its
  // height: 10 / 2 = 5. Area shows the whole rink: the screen's ratio 0.5625 is below the rink's
  // 0.6, so 5 grows to 5.33.
  switch (CameraFitType) {
    case CameraFit::vertical:
      size = w * H / W * 0.5f + offSetZoom;
      break;
    case CameraFit::horizontal:
      size = h * 0.5f + offSetZoom;
      break;
    case CameraFit::area:
      if (W / H >= w / h)
        size = h * 0.5f + offSetZoom;
      else
        size = h * 0.5f * ((w / h) / (W / H)) + offSetZoom;
      break;
    default:
      break;
  }
  return std::isfinite(size) ? size : fallback;
}

void CameraController::SetupSize() {
  if (!_camera || !rink) return;
  Vector3 size = rink->bounds().size();
  _camera->orthographicSize = FitOrthographicSize({size.x, size.y}, _camera->orthographicSize);
}

void CameraController::FollowPlayer() {
  float heroY = player ? player->position().y : cameraPosition.y;
  cameraPosition.x = 0;
  // A hero level with the camera or above it sets the height; for a lower one last frame's height
  // stands. From 12, a hero at 13 gives 13, while one at 11 leaves 12.
  cameraPosition.y = cameraPosition.y > heroY ? _lastFramePosition.y : heroY;
  cameraPosition.z = startPosition.z;
  if (shakeTimer > 0) {
    Vector3 p = InsideUnitSphere();
    // Drawn anew each frame and kept out of cameraPosition, so shakes neither add up nor alter the
    // followed height.
    shakeOffset = {p.x * shakeMagnitude, p.y * shakeMagnitude, 0};
    shakeTimer -= Time::deltaTime;
  } else {
    shakeOffset = Vector3::zero();
  }
  if (camera_tr) camera_tr->set_position(cameraPosition + offset + shakeOffset);
}

void CameraController::UpdateViewBox() {
  if (!_camera || !_camera->orthographic() || !camera_tr) return;
  float o = _camera->orthographicSize, a = _camera->aspect();
  cameraBounds.center = camera_tr->position();
  cameraBounds.extents = {o * a, o, kViewDepth * 0.5f};
}

Vector3 CameraController::resumeViewPosition() const {
  return {cameraPosition.x + offset.x, cameraPosition.y + offset.y, startPosition.z + offset.z};
}

float CameraController::resumeOrthographicSize() const {
  float o = _camera ? _camera->orthographicSize : 0;
  if (!rink || !rinkTr) return o;
  // The rink's size at its start scale (sizes scale with the local scale).
  Vector3 now = rink->bounds().size(), scale = rinkTr->localScale();
  // Undoes a zoom still in force: a width of 3.9 at scale 0.65 becomes 6 at start scale 1. A zero
  // scale gives size 0, for which FitOrthographicSize returns the current half-height.
  auto atStart = [](float size, float cur, float start) { return cur != 0 ? size / cur * start : 0.0f; };
  return FitOrthographicSize({atStart(now.x, scale.x, rinkStartScale.x), atStart(now.y, scale.y, rinkStartScale.y)}, o);
}

Routine CameraController::Glide(Vector3 target, Vector3 rinkTarget, float moveDuration) {
  Vector3 start = camera_tr ? camera_tr->position() : Vector3{};
  Vector3 rinkFrom = rinkTr ? rinkTr->localScale() : rinkTarget;
  float elapsed = 0;
  // A duration of zero or less skips the loop, and with it the division, and goes straight to the
  // end values. SetupSize has to follow each scale step, because the zoom comes from the rink's
  // bounds.
  while (elapsed < moveDuration) {
    elapsed += Time::unscaledDeltaTime;
    float k = Mathf::Clamp01(elapsed / moveDuration);
    if (camera_tr) camera_tr->set_position(start + (target - start) * k);
    if (rinkTr) rinkTr->set_localScale(rinkFrom + (rinkTarget - rinkFrom) * k);
    SetupSize();
    co_await NextFrame{};
  }
  if (camera_tr) camera_tr->set_position(target);
  if (rinkTr) rinkTr->set_localScale(rinkTarget);
  SetupSize();
}

Routine CameraController::FocusAndZoomMistake(float moveDuration) {
  // The hero's place is read once, at the call, so the glide does not chase a hero who moves
  // meanwhile.
  Vector3 hero = player ? player->position() : Vector3{};
  return Glide({hero.x, hero.y, startPosition.z}, rinkZoomInScale, moveDuration);
}

Routine CameraController::RestoreCameraZoomFocus(float moveDuration) {
  Vector3 hero = player ? player->position() : Vector3{};
  return Glide({0, hero.y, startPosition.z}, rinkStartScale, moveDuration);
}

}  // namespace game
