// EventSystem: who holds the UI selection. One is current (the first enabled); it keeps the
// selected object, tells SelectHandler components of the old and new selection, and each frame
// lets the StandardInputModule on its object turn keys, controller buttons and pointers into
// navigation, submit and clicks. Selection survives frames until changed or its object dies.
//   EventSystem::current()->SetSelectedGameObject(&okButton->gameObject());
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class EventSystem : public Component {
 public:
  // Selected when navigation starts with nothing selected (may be null).
  Handle<GameObject> firstSelectedGameObject;
  // Arrow keys, D-pad and submit are processed (pointers always are).
  bool sendNavigationEvents = true;

  // The current event system, or null.
  static EventSystem* current();
  // The selected object, or null (also once it has been destroyed).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Selects `go` (null clears): deselect callbacks of the old object, then select callbacks of
  // the new. Selecting the selected object again does nothing. Refused (with an error) when
  // called from inside a select or deselect callback.
  void SetSelectedGameObject(GameObject* go);
  // True while select/deselect callbacks run.
  bool alreadySelecting() const { return selecting_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Handle<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
