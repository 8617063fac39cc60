/*
 * Shows and hides a panel by building tween sequences and letting their callbacks change its
 * state. Each request first passes a prepare step, which runs the start-up if needed and kills the
 * opposite sequence, and then a build step, which stores the new sequence. An instant request
 * builds a sequence without steps, so it still goes through the same callbacks. A finished show
 * starts a search loop that keeps a control selected until the next hide begins.
 */
#include "game/uianimator/ui_view.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/uianimator/ui_select_reticle.h"

namespace vesk::games::uianimator::runtime {

using namespace engine;

namespace {

// One end-of-frame wait shared by every view.
const WaitForEndOfFrame* SharedEndOfFrame() {
  static const WaitForEndOfFrame wait{};
  return &wait;
}

Vector3 Scale3(Vector2 s) { return {s.x, s.y, 0}; }

}  // namespace

void UIView::Start() { RunStartUp(); }

void UIView::RunStartUp() {
  if (StartCompleted) return;
  VisibilityState = runtime::VisibilityState::Initialize;
  SelectableChilds.clear();
  for (Selectable* s : gameObject().GetComponentsInChildren<Selectable>(true)) SelectableChilds.emplace_back(s);
  RectTransform* rt = ViewRect();
  // A view set up without these parts never starts, and shows and hides do nothing.
  if (!ENGINE_CHECK(rt && AlphaGroup(), "UIView needs a RectTransform and a CanvasGroup on its object") ||
      !ENGINE_CHECK(DisableGOOnHide || ViewCanvas(), "UIView with DisableGOOnHide false needs a Canvas on its object"))
    return;
  rt->set_anchoredPosition({0, 0});
  rt->set_rotationZ(0);
  rt->set_localScale({1, 1, 0});
  AlphaGroup()->alpha = 1;
  // A start action nests this method: Show or Hide finds StartCompleted still false, sets OnStart
  // to DoNothing and runs the start-up again. That inner pass sets the flag, and only then is the
  // sequence built.
  switch (OnStart) {
    case runtime::OnStart::Show: Show(false); break;
    case runtime::OnStart::Hide: Hide(false); break;
    case runtime::OnStart::InstantShow: Show(true); break;
    case runtime::OnStart::InstantHide: Hide(true); break;
    case runtime::OnStart::DoNothing: break;
  }
  StartCompleted = true;
}

bool UIView::PrepareShow() {
  if (!StartCompleted) {
    // Resetting the action ends the nesting described in RunStartUp. When Show is called before
    // Start, it also keeps the start action from overriding that call.
    OnStart = runtime::OnStart::DoNothing;
    RunStartUp();
    if (!StartCompleted) return false;
  }
  if (VisibilityState == runtime::VisibilityState::Visible) {
    Debug::Log("Already Visible", this);
    return false;
  }
  // An empty handle means that no show was interrupted, so the panel starts centred and
  // transparent. After a hide has killed a show the handle is still set, and the new show goes on
  // from the current position and alpha.
  if (ShowSequence.empty()) {
    ViewRect()->set_anchoredPosition({0, 0});
    ViewRect()->set_localRotationZ(0);
    AlphaGroup()->alpha = 0;
  }
  if (!HideSequence.empty()) {
    HideSequence.Kill();  // its kill step runs; its completion steps do not
    HideSequence.Clear();
  }
  if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
  if (!DisableGOOnHide) ViewCanvas()->set_enabled(true);
  return true;
}

void UIView::Show(bool instant) {
  if (PrepareShow()) GetShowSequence(instant);
}

Sequence UIView::GetShowSequence(bool instant) {
  RectTransform& rt = *ViewRect();
  if (!ShowSequence.empty()) ShowSequence.Kill();
  else rt.set_anchoredPosition(instant ? GetMovePosition(ShowMove.MoveEnd) : Vector2{0, 0});
  Sequence seq = Sequence::Create();
  ShowSequence = seq;
  if (!instant) {
    // Each step put at the front pushes the earlier ones later: they play fade, rotate, move, scale.
    if (ShowMove.Enable) seq.Prepend(UiTween::AnchorMove(rt, GetMovePosition(ShowMove.MoveEnd), ShowMove.Duration, false));
    if (ShowRotate.Enable)
      seq.Prepend(Tween::Rotate(rt, ShowRotate.RotateTo.z, ShowRotate.Duration, RotateMode::Shortest));
    if (ShowFade.Enable) seq.Prepend(UiTween::Fade(*AlphaGroup(), ShowFade.FadeEnd, ShowFade.Duration));
    // StartScale is written while the sequence is built, so the panel already has it during the
    // earlier steps. With a 0.25 second fade and 0.3 seconds for each other step, the scale runs
    // from 0.85 to 1.15 seconds.
    if (ShowScale.Enable) {
      rt.set_localScale(Scale3(ShowScale.StartScale));
      seq.Append(Tween::Scale(rt, Scale3(ShowScale.EndScale), ShowScale.Duration));
    }
  }
  seq.SetTarget(this).SetAutoKill(true);
  if (UseUnscaleDeltaTime) seq.SetUpdate(true);
  seq.OnStart([this] {
    VisibilityState = runtime::VisibilityState::Showing;
    OnShowStartEvent.Invoke();
  });
  seq.OnComplete([this] { ShowCompleted(); });
  return seq;
}

void UIView::ShowCompleted() {
  VisibilityState = runtime::VisibilityState::Visible;
  // Whatever MoveEnd and FadeEnd were, a finished show leaves the panel centred and opaque.
  ViewRect()->set_anchoredPosition({0, 0});
  AlphaGroup()->alpha = 1;
  if (GameObject* selected = SelectedOnShow.get()) SharedEventSystem()->SetSelectedGameObject(selected);
  ShowSequence.Clear();
  if (!IgnoreSelectableSearch && !SelectableChilds.empty()) {
    StopSelectableSearch();
    selectableSearchRoutine = StartCoroutine(SelectableSearch());
  }
  OnShowCompleteEvent.Invoke();
}

bool UIView::PrepareHide() {
  if (!StartCompleted) {
    OnStart = runtime::OnStart::DoNothing;
    RunStartUp();
    if (!StartCompleted) return false;
  }
  if (!ShowSequence.empty()) ShowSequence.Kill();  // the handle stays: a later show starts from here
  return true;
}

void UIView::Hide(bool instant) {
  if (PrepareHide()) GetHideSequence(instant);
}

Sequence UIView::GetHideSequence(bool instant) {
  RectTransform& rt = *ViewRect();
  if (!HideSequence.empty()) HideSequence.Kill();
  Sequence seq = Sequence::Create();
  HideSequence = seq;
  // Append plays the steps in written order: with all four enabled at the default 0.3 seconds, the
  // hide lasts 1.2 seconds.
  if (!instant) {
    if (HideMove.Enable) seq.Append(UiTween::AnchorMove(rt, GetMovePosition(HideMove.MoveEnd), HideMove.Duration, false));
    if (HideRotate.Enable)
      seq.Append(Tween::Rotate(rt, HideRotate.RotateTo.z, HideRotate.Duration, RotateMode::Shortest));
    if (HideFade.Enable) seq.Append(UiTween::Fade(*AlphaGroup(), HideFade.FadeEnd, HideFade.Duration));
    if (HideScale.Enable) seq.Append(Tween::Scale(rt, Scale3(HideScale.EndScale), HideScale.Duration));
  }
  seq.SetTarget(this).SetAutoKill(true);
  if (UseUnscaleDeltaTime) seq.SetUpdate(true);
  seq.OnStart([this] { HideStarted(); });
  seq.OnComplete([this] { HideCompleted(); });
  // Also after a normal end (the sequence is killed automatically then).
  seq.OnKill([] { UISelectReticle::Instance()->OnChangeParent(nullptr); });
  return seq;
}

void UIView::HideStarted() {
  // Listeners still read the state from before the hide here.
  OnHideStartEvent.Invoke();
  VisibilityState = runtime::VisibilityState::Hiding;
  SharedEventSystem()->SetSelectedGameObject(nullptr);
  StopSelectableSearch();
  // This also stops a ShowRoutine or HideRoutine run on this view, so a caller that waits for the
  // end of a hide needs another component to run it.
  StopAllCoroutines();
}

void UIView::HideCompleted() {
  VisibilityState = runtime::VisibilityState::NotVisible;
  if (DisableGOOnHide) gameObject().SetActive(false);
  else ViewCanvas()->set_enabled(false);
  SharedEventSystem()->SetSelectedGameObject(nullptr);
  // The panel is already switched off and the handle empty when the listeners run, so a Show
  // called from one of them switches it on again without being undone here.
  HideSequence.Clear();
  OnHideCompleteEvent.Invoke();
}

Routine UIView::WaitForEnd(Sequence sequence) {
  // The lambda holds its own copy of the handle, so clearing or replacing the member does not
  // change which sequence is awaited.
  co_await WaitWhile{[sequence] { return sequence.IsActive(); }};
}

Routine UIView::ShowRoutine(bool instant) {
  if (!PrepareShow()) co_return;
  Sequence seq = GetShowSequence(instant);
  if (instant) co_return;
  co_await WaitForEnd(seq);
}

Routine UIView::HideRoutine(bool instant) {
  if (!PrepareHide()) co_return;
  Sequence seq = GetHideSequence(instant);
  if (instant) co_return;
  co_await WaitForEnd(seq);
}

void UIView::StopSelectableSearch() {
  if (selectableSearchRoutine) StopCoroutine(selectableSearchRoutine);
  selectableSearchRoutine = {};
}

Routine UIView::SelectableSearch() {
  co_await SharedEndOfFrame();
  while (true) {
    if (VisibilityState == runtime::VisibilityState::Visible) {
      EventSystem* es = SharedEventSystem();
      GameObject* current = es->currentSelectedGameObject();
      Selectable* held = current && current->activeInHierarchy() ? current->GetComponent<Selectable>() : nullptr;
      // A selection is kept only if it is a usable control from SelectableChilds; one outside the
      // panel is replaced.
      bool keep = held && held->enabled() && held->interactable() &&
                  std::any_of(SelectableChilds.begin(), SelectableChilds.end(),
                              [held](const Handle<Selectable>& s) { return s.get() == held; });
      if (!keep) {
        // The first usable control in list order is taken; if there is none, the selection stays
        // as it is.
        for (const Handle<Selectable>& s : SelectableChilds) {
          if (s && s->enabled() && s->interactable() && s->gameObject().activeInHierarchy()) {
            es->SetSelectedGameObject(&s->gameObject());
            break;
          }
        }
      }
    }
    co_await SharedEndOfFrame();
  }
}

void UIView::OnDestroy() {
  OnShowStartEvent.RemoveAllListeners();
  OnShowCompleteEvent.RemoveAllListeners();
  OnHideStartEvent.RemoveAllListeners();
  OnHideCompleteEvent.RemoveAllListeners();
  StopSelectableSearch();
  // The start and completion callbacks capture this view, so neither sequence may run on after it
  // is gone.
  ShowSequence.Kill();
  HideSequence.Kill();  // its kill step runs
}

}  // namespace vesk::games::uianimator::runtime
