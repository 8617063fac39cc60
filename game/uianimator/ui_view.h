// UIView: the animated screen panel. Show(instant) and Hide(instant) play sequences built from
// four optional steps (move, rotate, fade, scale), track VisibilityState, fire four event lists
// around the sequences and, while the panel is visible, keep one of its selectable controls
// selected for remote and controller navigation. State changes happen in the sequences' start
// and completion callbacks (the tween stage), never inside Show or Hide.
//   view->ShowFade = {.Enable = true, .Duration = 0.25f, .FadeEnd = 1};
//   view->OnHideCompleteEvent.AddListener([this] { ShowNext(); });
//   view->Show(false);
// The panel needs a CanvasGroup and a RectTransform on its object (and a Canvas when
// DisableGOOnHide is false).
#pragma once
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/sequence.h"
#include "game/uianimator/ui_view_base.h"
#include "game/uianimator/ui_view_types.h"

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine

namespace vesk::games::uianimator::runtime {

class UIView : public UIViewBase {
 public:
  MoveAnimation ShowMove;
  RotateAnimation ShowRotate;
  ScaleAnimation ShowScale;
  FadeAnimation ShowFade;
  MoveAnimation HideMove;
  RotateAnimation HideRotate;
  ScaleAnimation HideScale;
  FadeAnimation HideFade;
  engine::Sequence ShowSequence;  // built last; cleared when a show completes (kept when a hide kills it)
  engine::Sequence HideSequence;  // built last; cleared when a hide completes or a show kills it
  engine::EventList<> OnShowStartEvent;
  engine::EventList<> OnShowCompleteEvent;
  engine::EventList<> OnHideStartEvent;
  engine::EventList<> OnHideCompleteEvent;
  engine::Handle<engine::GameObject> SelectedOnShow;          // design-time: selected when a show completes
  std::vector<engine::Handle<engine::Selectable>> SelectableChilds;  // every selectable under the panel
  bool DisableGOOnHide = true;         // a finished hide deactivates the object (else disables the canvas)
  bool StartCompleted = false;         // the start-up steps have run
  bool IgnoreSelectableSearch = false;  // design-time: never keep a control selected
  engine::RoutineId selectableSearchRoutine;  // the running selectable search, or none

  // Starts showing the panel (refused with "Already Visible" when it is visible).
  void Show(bool instant);
  // Starts hiding the panel (accepted in every state).
  void Hide(bool instant);
  // Show/Hide as routines that end when the sequence has completed or been killed (at once when
  // instant). The caller chooses the component that runs them.
  engine::Routine ShowRoutine(bool instant);
  engine::Routine HideRoutine(bool instant);
  // Build (and store) the sequences without starting anything else.
  engine::Sequence GetShowSequence(bool instant);
  engine::Sequence GetHideSequence(bool instant);

  void Start() override;
  void OnDestroy() override;

 private:
  void RunStartUp();
  bool PrepareShow();  // Show steps 1-6; false when refused
  bool PrepareHide();  // Hide steps 1-2; false when the view is not set up to hide
  void ShowCompleted();
  void HideStarted();
  void HideCompleted();
  void StopSelectableSearch();
  engine::Routine SelectableSearch();
  engine::Routine WaitForEnd(engine::Sequence sequence);
};

}  // namespace vesk::games::uianimator::runtime
