// Marker of a canvas built for the view kit; its one design-time switch is read by no run-time code.
#pragma once
#include "engine/core/component.h"

namespace vesk::games::uianimator::runtime {

class UICanvas : public engine::Component {
 public:
  bool EditorUpdate = false;
};

}  // namespace vesk::games::uianimator::runtime
