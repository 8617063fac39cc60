// A selectable element's companion that raises OnSelectEvent whenever the event system selects
// the element (design-time wiring, e.g. a sound or a hint label).
#pragma once
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace vesk::games::uianimator::runtime {

class ButtonExtra : public engine::Component, public engine::SelectHandler {
 public:
  engine::EventList<> OnSelectEvent;

  // The event system selected this element: invoke OnSelectEvent.
  void OnSelect() override { OnSelectEvent.Invoke(); }
};

}  // namespace vesk::games::uianimator::runtime
