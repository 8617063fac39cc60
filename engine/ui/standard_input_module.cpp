/*
 * Turns one frame of polled input into calls on the event system and on selectables. Navigation
 * runs first and starts from the selected object; the pointer pass starts from the topmost graphic
 * under the pointer, so a press that misses clears even a selection navigation has just made. The
 * hovered and pressed controls are remembered between frames as handles.
 */
#include "engine/ui/standard_input_module.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_raycast.h"

namespace engine {
namespace {

// The selectable a hit graphic belongs to: the first one on it or above it.
Selectable* SelectableOf(Graphic* g) {
  return g ? g->gameObject().GetComponentInParent<Selectable>() : nullptr;
}

}  // namespace

void StandardInputModule::Process(EventSystem& es) {
  if (es.sendNavigationEvents) ProcessNavigation(es);
  ProcessPointer(es);
}

void StandardInputModule::ProcessNavigation(EventSystem& es) {
  NavDirection dir = Input::GetNavigation();
  GameObject* selected = es.currentSelectedGameObject();
  if (dir != NavDirection::None) {
    if (!selected) {
      // With nothing selected, a direction only picks the starting object; it does not also move
      // on from it.
      if (GameObject* first = es.firstSelectedGameObject.get()) es.SetSelectedGameObject(first);
    } else if (auto* s = selected->GetComponent<Selectable>()) {
      if (Selectable* next = s->FindSelectableOnNavigate(dir)) es.SetSelectedGameObject(&next->gameObject());
    }
  }
  if (Input::GetSubmitDown()) {
    // Read again because the step above may have moved the selection: a direction and a submit in
    // one frame submit the new control.
    selected = es.currentSelectedGameObject();
    if (selected && selected->activeInHierarchy())
      if (auto* s = selected->GetComponent<Selectable>(); s && s->IsInteractable()) s->OnSubmit();
  }
}

void StandardInputModule::ProcessPointer(EventSystem& es) {
  Vector2 p = Input::mousePosition();
  bool down = Input::GetMouseButtonDown(0);
  bool up = Input::GetMouseButtonUp(0);
  if (!down && !up && p == lastPointer_) return;  // nothing new: keep the hover as it is
  lastPointer_ = p;
  Selectable* over = SelectableOf(UiRaycast::Top(p));

  if (over != hovered_.get()) {
    if (Selectable* old = hovered_.get()) old->OnPointerExit();
    hovered_ = over;
    if (over) over->OnPointerEnter();
  }
  // The press is handled before the release, so a tap that starts and ends within one frame still
  // finds pressed_ set and clicks.
  if (down) {
    // A press elsewhere drops the selection; a press on a control selects it.
    Selectable* target = over && over->IsInteractable() ? over : nullptr;
    if (!target && es.currentSelectedGameObject()) es.SetSelectedGameObject(nullptr);
    pressed_ = over;
    if (over) over->OnPointerDown();
  }
  if (up) {
    Selectable* pressed = pressed_.get();
    pressed_ = nullptr;
    if (pressed) {
      // The release goes to the control that took the press, wherever the pointer is now: press A,
      // release over B, and A gets OnPointerUp but no click.
      pressed->OnPointerUp();
      if (pressed == over && pressed->IsInteractable()) pressed->OnPointerClick();
    }
  }
}

}  // namespace engine
