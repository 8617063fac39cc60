// UiRaycast: what a pointer at a screen point hits. Root canvases are tried topmost first (highest
// sorting order); inside one, children before their parents and later siblings before earlier
// ones, as they are drawn. A graphic counts when it is enabled, a raycast target, on an active
// object, not under a disabled canvas, and no canvas group above it turns blocksRaycasts off.
//   if (Graphic* g = UiRaycast::Top(Input::mousePosition())) ...
#pragma once
#include "engine/core/math.h"

namespace engine {

class Graphic;

class UiRaycast {
 public:
  // The topmost graphic under `screenPoint` (pixels, origin bottom left), or null.
  static Graphic* Top(Vector2 screenPoint);
};

}  // namespace engine
