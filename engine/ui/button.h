// Button: a selectable that invokes its onClick list when clicked (pointer press and release on
// it) or submitted (Enter or the controller's south button while it is selected). Listeners added
// with AddPersistentListener are the scene's design-time wiring and survive RemoveAllListeners.
//   button->onClick.AddListener([this] { OnStartGame(); });
#pragma once
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  EventList<> onClick;

  // Clicks it now, as a press would (nothing when not interactable).
  void Press();
  void OnSubmit() override;
  void OnPointerClick() override;
};

}  // namespace engine
