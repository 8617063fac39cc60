// StandardInputModule: the event system's reading of input, once per frame. Arrows and the D-pad
// move the selection to the neighbour in that direction; Enter or the south button submits the
// selected control; a pointer press (mouse or touch) selects the control under it and a release on
// the same control clicks it; the pointer over a control highlights it. Pointers hit the topmost
// canvas first (UiRaycast).
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class EventSystem;
class Selectable;

class StandardInputModule : public Component {
 public:
  // Runs one frame of input for `es` (its Update calls this).
  void Process(EventSystem& es);

 private:
  void ProcessNavigation(EventSystem& es);
  void ProcessPointer(EventSystem& es);
  Handle<Selectable> pressed_;
  Handle<Selectable> hovered_;
  Vector2 lastPointer_{-1, -1};
};

}  // namespace engine
