// Sits on a selectable element: when the event system selects the element, the reticle moves
// onto it and the element's scale gets a short punch (0.1 s). Design-time listeners on
// onSelectEvent run on every selection.
//   button->gameObject().AddComponent<SelectIndicatorHelper>();
#pragma once
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"

namespace engine {
class RectTransform;
}

namespace vesk::games::uianimator::runtime {

class SelectIndicatorHelper : public engine::Component, public engine::SelectHandler {
 public:
  engine::RectTransform* _rectTransform = nullptr;  // own, cached at creation
  engine::Transform* _transform = nullptr;          // own, cached at creation
  engine::Tween tweener;                            // the running punch, or empty
  engine::EventList<> onSelectEvent;                // design-time, may be empty

  // The event system selected this element: attach the reticle, fire the list, punch the scale.
  void OnSelect() override;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vesk::games::uianimator::runtime
