// Camera: the orthographic view of the world. `orthographicSize` is half the view height in
// world units; the width follows the window's aspect ratio. The camera looks at its object's
// position (x, y); it does not rotate. The main camera is the enabled camera on an object tagged
// "MainCamera" (or, failing that, the first enabled camera); the renderer draws through it.
//   auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
//   cam->gameObject().tag = "MainCamera";  cam->orthographicSize = 4.44f;
//   Vector3 vp = Camera::main()->WorldToViewportPoint(hero.position());   // (0..1, 0..1, depth)
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera : public Component {
 public:
  // Half the view height in world units.
  float orthographicSize = 5.0f;
  // Colour the frame is cleared to before the world is drawn.
  Color backgroundColor{0, 0, 0, 1};

  // The main camera, or null when no camera is enabled.
  static Camera* main();

  // Always true: this engine's cameras are orthographic.
  bool orthographic() const { return true; }
  // Width / height of the view: the window's, unless set_aspect overrides it (0 clears).
  float aspect() const;
  void set_aspect(float a) { aspectOverride_ = a; }
  // Size of the output in pixels (the window's; its default size without one).
  int pixelWidth() const;
  int pixelHeight() const;
  // Screen pixels per world unit.
  float pixelsPerUnit() const { return pixelHeight() / (2.0f * orthographicSize); }
  // The world rectangle the camera sees.
  Rect viewRect() const;

  // World point to viewport coordinates: (0, 0) bottom left, (1, 1) top right; z is the world z
  // minus the camera's z.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // World point to screen pixels, origin bottom left (like Input::mousePosition), and back.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspectOverride_ = 0;
};

}  // namespace engine
