/*
 * Keeps a list of the enabled cameras, picks the main one from it, and converts points between
 * world, viewport and screen space. Screen conversions go through viewport space, so the camera's
 * position and view size are applied in one pair of methods. The window's size is read on each
 * call, so nothing here is cached across a resize.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/window.h"

namespace engine {
namespace {

std::vector<Camera*>& Cameras() {
  // Never freed, so a camera disabled during static destruction still finds a valid list.
  static std::vector<Camera*>* v = new std::vector<Camera*>();
  return *v;
}

}  // namespace

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

// The list is in enable order, so a camera disabled and enabled again goes to the back of the
// fallback choice.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
    if (c->isDestroying()) continue;
    if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const { return Window::width(); }
int Camera::pixelHeight() const { return Window::height(); }

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Rect Camera::viewRect() const {
  Vector3 p = transform().position();
  float h = orthographicSize, w = orthographicSize * aspect();
  return {p.x - w, p.y - h, 2 * w, 2 * h};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 p = transform().position();
  float h = 2 * orthographicSize, w = h * aspect();
  // A view without extent would divide by zero, so the point is put at the centre. Otherwise, with
  // size 5 and aspect 2 the view is 20 by 10, and a point 5 units right of the camera gets x =
  // 0.75.
  if (h == 0 || w == 0) return {0.5f, 0.5f, world.z - p.z};
  return {(world.x - p.x) / w + 0.5f, (world.y - p.y) / h + 0.5f, world.z - p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  Vector3 p = transform().position();
  float h = 2 * orthographicSize, w = h * aspect();
  return {p.x + (vp.x - 0.5f) * w, p.y + (vp.y - 0.5f) * h, p.z + vp.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.5f, h > 0 ? screen.y / h : 0.5f, screen.z});
}

}  // namespace engine
