/*
 * Follows a UIView panel through start-up, show and hide, including interrupted, repeated and
 * instant calls, and through its handling of the selection. Show and Hide prepare the panel at
 * once and leave a sequence to run, while the state and the events change on later updates; that
 * is why the tests step frames between a call and its checks. Durations are picked so that a
 * sample falls in the middle of a step, and the recorded event list shows which sequences started,
 * finished or were killed.
 */
#include "game/uianimator/ui_view.h"

#include <string>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/ui/standard_input_module.h"
#include "view_kit_fixture.h"

namespace vesk::games::uianimator::runtime {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::Vector2;
using engine::Vector3;

class UIViewTest : public ViewKitTest {
 protected:
  // Records the four events in order.
  void Record() {
    // These listeners stay subscribed after firing, so a repeated hide adds its events again.
    // Tests call Record after the set-up whose events they don't want in the list.
    view->OnShowStartEvent.AddListener([this] { events.push_back("show start"); });
    view->OnShowCompleteEvent.AddListener([this] { events.push_back("show complete"); });
    view->OnHideStartEvent.AddListener([this] { events.push_back("hide start"); });
    view->OnHideCompleteEvent.AddListener([this] { events.push_back("hide complete"); });
  }
  void FadeBoth(float seconds) {
    view->ShowFade = {.Enable = true, .Duration = seconds, .FadeEnd = 1};
    view->HideFade = {.Enable = true, .Duration = seconds, .FadeEnd = 0};
  }
  std::vector<std::string> events;
};

TEST_F(UIViewTest, StartUpResetsThePanelAndRunsTheDesignedStartAction) {
  struct Case {
    OnStart action;
    VisibilityState after;  // a second after the start
    bool active;
  };
  const Case cases[] = {
      {OnStart::DoNothing, VisibilityState::Initialize, true},
      {OnStart::Show, VisibilityState::Visible, true},
      {OnStart::Hide, VisibilityState::NotVisible, false},
      {OnStart::InstantShow, VisibilityState::Visible, true},
      {OnStart::InstantHide, VisibilityState::NotVisible, false},
  };
  for (const Case& c : cases) {
    SetUp();
    MakePanel();
    // Set before the first frame, because that frame runs the start-up. The position and alpha
    // below are put off their usual values on purpose, so that the later position check shows a
    // reset and not an untouched panel.
    view->OnStart = c.action;
    PanelRect().set_anchoredPosition({40, 50});
    group->alpha = 0.3f;
    Frames(1);
    EXPECT_TRUE(view->StartCompleted);
    EXPECT_EQ(view->SelectableChilds.size(), 3u);
    Seconds(1.0);
    EXPECT_EQ(view->VisibilityState, c.after) << static_cast<int>(c.action);
    EXPECT_EQ(panel->activeSelf(), c.active) << static_cast<int>(c.action);
    EXPECT_EQ(PanelRect().anchoredPosition(), (Vector2{0, 0}));
    TearDown();
  }
}

TEST_F(UIViewTest, FadeThenScaleLastTheSumOfTheirDurations) {
  MakePanel();
  Frames(1);
  Record();
  view->ShowFade = {.Enable = true, .Duration = 0.2f, .FadeEnd = 1};
  view->ShowScale = {.Enable = true, .Duration = 0.3f, .StartScale = {0.5f, 0.5f}, .EndScale = {1, 1}};
  view->Hide(true);
  Frames(2);
  // Show sets the starting alpha and scale at once, which avoids a frame with the old look, but
  // the state stays NotVisible until the next update. The z scale of 0 comes from StartScale
  // having just two components.
  view->Show(false);
  EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible) << "nothing changes inside Show";
  EXPECT_TRUE(events == std::vector<std::string>({"hide start", "hide complete"}));
  EXPECT_EQ(PanelRect().localScale(), (Vector3{0.5f, 0.5f, 0})) << "the start scale is set at once";
  EXPECT_EQ(group->alpha, 0.0f);
  Frames(1);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Showing);
  Seconds(0.1);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.9f);
  EXPECT_EQ(PanelRect().localScale().x, 0.5f) << "the scale waits for the fade";
  // About 0.25 s in, the fade has ended at 0.2 s and the scale has used some 0.05 s of its 0.3 s,
  // so it lies between 0.5 and 1. The 0.3 s that follow pass the 0.5 s total.
  Seconds(0.15);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_GT(PanelRect().localScale().x, 0.5f);
  EXPECT_LT(PanelRect().localScale().x, 1.0f);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Showing);
  Seconds(0.3);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_EQ(PanelRect().localScale(), (Vector3{1, 1, 0}));
  EXPECT_TRUE(view->ShowSequence.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"hide start", "hide complete", "show start", "show complete"}));
}

TEST_F(UIViewTest, ShowStepsPlayFadeRotateMoveThenScale) {
  MakePanel();
  // The steps are configured in a different order from the one they play in, so the result can't
  // come from the order of assignment.
  view->ShowMove = {.Enable = true, .Duration = 0.2f, .MoveEnd = MovePosition::Left};
  view->ShowRotate = {.Enable = true, .Duration = 0.2f, .RotateTo = {0, 0, 90}};
  view->ShowFade = {.Enable = true, .Duration = 0.2f, .FadeEnd = 1};
  view->ShowScale = {.Enable = true, .Duration = 0.2f, .StartScale = {2, 2}, .EndScale = {1, 1}};
  view->Show(false);
  const float w = view->ParentRect()->rect().width;
  Frames(1);
  struct Check {
    double at;  // seconds after the first step
    bool fading, rotating, moving, scaling;
  };
  // Sample the middle of each 0.2 s step.
  for (Check c : {Check{0.1, true, false, false, false}, Check{0.2, false, true, false, false},
                  Check{0.2, false, false, true, false}, Check{0.2, false, false, false, true}}) {
    Seconds(c.at);
    float a = group->alpha, r = PanelRect().rotationZ(), x = PanelRect().anchoredPosition().x,
          s = PanelRect().localScale().x;
    // A value counts as running while it is away from both of its ends by about 5 %: alpha 0 to 1,
    // rotation 0 to 90, x 0 to -w, scale 2 to 1. Samples fall at 0.1, 0.3, 0.5 and 0.7 s, so
    // exactly one value may be in between at a time.
    EXPECT_EQ(a > 0.05f && a < 0.95f, c.fading) << "alpha " << a;
    EXPECT_EQ(r > 5 && r < 85, c.rotating) << "rotation " << r;
    EXPECT_EQ(x < -0.05f * w && x > -0.95f * w, c.moving) << "x " << x;
    EXPECT_EQ(s > 1.05f && s < 1.95f, c.scaling) << "scale " << s;
  }
  Seconds(0.2);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_EQ(PanelRect().anchoredPosition(), (Vector2{0, 0})) << "completion puts the panel back at the centre";
  EXPECT_NEAR(PanelRect().rotationZ(), 90, 0.01) << "rotation stays as the step ended";
}

TEST_F(UIViewTest, ShowOnAVisiblePanelLogsAndFiresNothing) {
  MakePanel();
  view->OnStart = OnStart::InstantShow;
  Frames(3);
  ASSERT_EQ(view->VisibilityState, VisibilityState::Visible);
  Record();
  LogCapture log;
  view->Show(false);
  view->Show(true);
  // Waits well past the next update, because an event fired late by a wrongly accepted Show
  // wouldn't be seen right after the call.
  Frames(30);
  EXPECT_EQ(log.Count("Already Visible"), 2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(view->ShowSequence.empty());
}

TEST_F(UIViewTest, HidingAHiddenPanelReplaysTheHide) {
  MakePanel();
  FadeBoth(0.1f);
  Frames(1);
  Record();
  view->Hide(false);
  Seconds(0.3);
  ASSERT_EQ(view->VisibilityState, VisibilityState::NotVisible);
  EXPECT_FALSE(panel->activeSelf());
  // Unlike Show on a visible panel, Hide on a hidden one isn't turned away: the sequence runs
  // again and fires both events, even though the panel is already inactive.
  view->Hide(false);
  Seconds(0.3);
  EXPECT_EQ(events, (std::vector<std::string>{"hide start", "hide complete", "hide start", "hide complete"}));
  EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible);
}

TEST_F(UIViewTest, ShowDuringAHideKillsItDetachesTheReticleAndShows) {
  MakePanel();
  FadeBoth(0.4f);
  auto* es = engine::Ui::CreateEventSystem();
  Frames(1);
  es->SetSelectedGameObject(&buttons[0]->gameObject());
  UISelectReticle* reticle = UISelectReticle::Instance();
  ASSERT_EQ(reticle->transform().parent(), &buttons[0]->transform());
  Record();
  view->Hide(false);
  Seconds(0.2);
  ASSERT_EQ(view->VisibilityState, VisibilityState::Hiding);
  float alphaMidHide = group->alpha;
  EXPECT_LT(alphaMidHide, 0.9f);
  // The 0.4 s hide is about halfway when Show kills it, so its complete event doesn't fire and is
  // missing from the list below. Detaching the reticle still happens, as part of the kill.
  view->Show(false);
  EXPECT_EQ(reticle->transform().parent(), nullptr) << "the killed hide detaches the reticle";
  EXPECT_TRUE(view->HideSequence.empty());
  Seconds(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"hide start", "show start", "show complete"}));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
}

TEST_F(UIViewTest, HideDuringAShowThenShowKeepsTheAlphaWhereItWas) {
  MakePanel();
  FadeBoth(0.4f);
  Frames(1);
  view->Hide(true);
  Frames(2);
  view->Show(false);
  Seconds(0.2);
  float midShow = group->alpha;
  ASSERT_GT(midShow, 0.2f);
  view->Hide(false);
  // A sequence that completes is forgotten, but one that is killed by Hide stays referenced. A
  // non-empty ShowSequence therefore doesn't mean that a show is running.
  EXPECT_FALSE(view->ShowSequence.empty()) << "the killed show stays referenced";
  EXPECT_FLOAT_EQ(group->alpha, midShow) << "the hide starts from the current alpha";
  Seconds(0.1);
  float midHide = group->alpha;
  EXPECT_LT(midHide, midShow);
  EXPECT_GT(midHide, 0.0f);
  // Interrupting the hide continues from the alpha it had reached. A show from the hidden state
  // starts at 0 instead, and doing that here would make the panel flicker.
  view->Show(false);
  EXPECT_FLOAT_EQ(group->alpha, midHide) << "no reset to 0 before the fade";
  Frames(1);
  EXPECT_GE(group->alpha, midHide);
  Seconds(0.5);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(UIViewTest, InstantShowFiresBothEventsAtTheNextUpdateWithoutAnimation) {
  MakePanel();
  FadeBoth(1.0f);
  view->ShowMove = {.Enable = true, .Duration = 1, .MoveEnd = MovePosition::Top};
  Frames(1);
  view->Hide(true);
  Frames(2);
  Record();
  // The instant path skips the one-second steps but still goes through their end values: the panel
  // sits at the move target, one canvas height up, until the next update completes the show and
  // puts it back at the centre.
  view->Show(true);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(PanelRect().anchoredPosition(), (Vector2{0, view->ParentRect()->rect().height}))
      << "placed at the move target at once";
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"show start", "show complete"}));
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_EQ(PanelRect().anchoredPosition(), (Vector2{0, 0}));
  EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(UIViewTest, TwoShowsInOneFrameBothPassAndOnlyTheSecondRuns) {
  MakePanel();
  FadeBoth(0.2f);
  Frames(1);
  view->Hide(true);
  Frames(2);
  Record();
  view->Show(false);
  engine::Sequence first = view->ShowSequence;
  // Passes the visibility check because the state hasn't changed since the first call; that
  // happens on the next update. The first sequence is killed before it fires anything, which
  // leaves one pair of events.
  view->Show(false);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(view->ShowSequence == first);
  Seconds(0.4);
  EXPECT_EQ(events, (std::vector<std::string>{"show start", "show complete"}));
}

TEST_F(UIViewTest, CallsBeforeTheComponentStartsDropTheDesignedStartAction) {
  MakePanel();
  view->OnStart = OnStart::InstantHide;
  // Calling Show this early runs the start-up inside the call and replaces the designed action
  // with DoNothing. Otherwise the InstantHide would still be due and would hide the panel that was
  // just shown.
  view->Show(true);  // before any frame: the start-up runs here
  EXPECT_TRUE(view->StartCompleted);
  EXPECT_EQ(view->OnStart, OnStart::DoNothing);
  Seconds(0.5);
  EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(UIViewTest, MoveTargetsComeFromTheOutermostCanvas) {
  MakePanel(false);
  // A nested canvas between: the outermost one still gives the size.
  GameObject* inner = GameObject::Create<engine::RectTransform>("Inner", &canvas->transform());
  static_cast<engine::RectTransform&>(inner->transform()).Stretch();
  inner->AddComponent<engine::Canvas>();
  panel->transform().SetParent(&inner->transform(), false);
  Frames(1);
  EXPECT_EQ(view->ParentRect(), canvas->rectTransform());
  const engine::Rect r = canvas->rectTransform()->rect();
  ASSERT_GT(r.width, 0);
  struct Case {
    MovePosition pos;
    Vector2 expected;
  };
  // Targets lie one full canvas size away from the centre, which puts the panel just out of view.
  // Custom and a value outside the enum both fall back to the centre.
  const Case cases[] = {{MovePosition::Top, {0, r.height}},   {MovePosition::Bottom, {0, -r.height}},
                        {MovePosition::Left, {-r.width, 0}},  {MovePosition::Right, {r.width, 0}},
                        {MovePosition::Center, {0, 0}},       {MovePosition::Custom, {0, 0}},
                        {static_cast<MovePosition>(42), {0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(view->GetMovePosition(c.pos), c.expected) << static_cast<int>(c.pos);
}

TEST_F(UIViewTest, HideMovesOutAndDeactivatesThePanel) {
  MakePanel();
  view->HideMove = {.Enable = true, .Duration = 0.2f, .MoveEnd = MovePosition::Right};
  Frames(1);
  view->Hide(false);
  Seconds(0.1);
  float x = PanelRect().anchoredPosition().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, view->ParentRect()->rect().width);
  Seconds(0.2);
  // A finished hide leaves the panel at its target, whereas a finished show moves it back to the
  // centre.
  EXPECT_FLOAT_EQ(PanelRect().anchoredPosition().x, view->ParentRect()->rect().width);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UIViewTest, WithoutDisableGOOnHideOnlyTheCanvasGoesOff) {
  // The panel needs a Canvas of its own here, since with DisableGOOnHide false that is what gets
  // switched off in place of the game object.
  MakePanel(true, /*ownCanvas=*/true);
  view->DisableGOOnHide = false;
  Frames(1);
  view->Hide(true);
  Frames(2);
  EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(view->ViewCanvas()->enabled());
  view->Show(false);
  EXPECT_TRUE(view->ViewCanvas()->enabled()) << "enabled inside Show";
}

// A set-up mistake is named in the log and the view stays as it is instead of crashing (test runs
// abort on it, so the check is switched to logging here).
TEST_F(UIViewTest, AViewWithoutItsPartsNamesTheMistakeAndDoesNothing) {
  engine::Checks::SetAbortOnFailure(false);
  for (bool missingGroup : {true, false}) {
    SCOPED_TRACE(missingGroup ? "no CanvasGroup" : "no Canvas while DisableGOOnHide is false");
    canvas = engine::Ui::CreateCanvas("Canvas", 5);
    panel = &engine::Ui::CreateRect("Panel", canvas->transform(), {.stretch = true})->gameObject();
    if (!missingGroup) panel->AddComponent<engine::CanvasGroup>();
    view = panel->AddComponent<UIView>();
    // Ties the flag to the pass so that one part is missing at a time: without the group the flag
    // is true and no Canvas is called for, and with the group the flag is false and the Canvas is
    // what's lacking.
    view->DisableGOOnHide = missingGroup;
    LogCapture log;
    Frames(1);
    view->Show(false);
    view->Hide(true);
    Frames(30);
    EXPECT_TRUE(log.ContainsFragment(missingGroup ? "Check failed: UIView needs a RectTransform and a CanvasGroup"
                                                  : "Check failed: UIView with DisableGOOnHide false needs a Canvas"));
    // Start-up doesn't complete while a part is missing, so the Show and Hide calls above leave
    // the panel active.
    EXPECT_FALSE(view->StartCompleted);
    EXPECT_TRUE(panel->activeSelf());
  }
  // The setting is global and would otherwise carry over to the tests that run after this one.
  engine::Checks::SetAbortOnFailure(true);
}

TEST_F(UIViewTest, RealTimeByDefaultGameTimeWhenAsked) {
  for (bool unscaled : {true, false}) {
    SetUp();
    MakePanel();
    FadeBoth(0.2f);
    view->UseUnscaleDeltaTime = unscaled;
    Frames(1);
    view->Hide(true);
    Frames(2);
    // Stopped after the preparing hide has finished, so that the freeze affects just the show. On
    // real time the 0.2 s fade ends within the 0.5 s; on game time the show begins but stays at
    // Showing.
    engine::Time::timeScale = 0;
    view->Show(false);
    Seconds(0.5);
    EXPECT_EQ(view->VisibilityState, unscaled ? VisibilityState::Visible : VisibilityState::Showing);
    TearDown();
  }
}

TEST_F(UIViewTest, VisiblePanelTakesTheSelectionBackAtTheEndOfTheFrame) {
  MakePanel();
  // A child of the canvas and not of the panel, so the view doesn't count it among its own
  // controls.
  GameObject* outside = &engine::Ui::CreateButton("Outside", canvas->transform(), {.position = {0, -800}}, {})
                             ->gameObject();
  view->OnStart = OnStart::InstantShow;
  buttons[0]->set_interactable(false);  // the first usable control is Button1
  Frames(3);
  ASSERT_EQ(view->VisibilityState, VisibilityState::Visible);
  EXPECT_TRUE(view->selectableSearchRoutine);
  EXPECT_EQ(Selected(), &buttons[1]->gameObject());
  UISelectReticle* reticle = UISelectReticle::Instance();
  EXPECT_EQ(reticle->transform().parent(), &buttons[1]->transform());

  engine::EventSystem::current()->SetSelectedGameObject(&buttons[2]->gameObject());
  Frames(1);
  EXPECT_EQ(Selected(), &buttons[2]->gameObject()) << "a control of the panel is kept";

  // Selecting a foreign control and clearing the selection are treated alike: by the end of that
  // frame the panel's first usable control, Button1, is selected again.
  engine::EventSystem::current()->SetSelectedGameObject(outside);
  Frames(1);
  EXPECT_EQ(Selected(), &buttons[1]->gameObject()) << "undone at the end of the same frame";
  engine::EventSystem::current()->SetSelectedGameObject(nullptr);
  Frames(1);
  EXPECT_EQ(Selected(), &buttons[1]->gameObject());

  view->Hide(true);
  Frames(2);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_FALSE(view->selectableSearchRoutine);
  EXPECT_EQ(reticle->transform().parent(), nullptr) << "the finished hide detaches the reticle";
}

TEST_F(UIViewTest, NoSearchWithoutSelectablesOrWhenIgnored) {
  for (bool ignore : {false, true}) {
    SetUp();
    // Pairs the two reasons for not searching: the first pass has no buttons while searching is
    // allowed, the second has buttons but is told to ignore the search.
    MakePanel(/*withButtons=*/ignore);
    view->IgnoreSelectableSearch = ignore;
    view->OnStart = OnStart::InstantShow;
    Frames(3);
    EXPECT_EQ(view->VisibilityState, VisibilityState::Visible);
    EXPECT_FALSE(view->selectableSearchRoutine) << (ignore ? "ignored" : "no selectables");
    EXPECT_EQ(Selected(), nullptr);
    TearDown();
  }
}

TEST_F(UIViewTest, SelectedOnShowAndTheEventSystemCreatedOnDemand) {
  MakePanel();
  // A precondition: with no event system present, the one found later must have been created by
  // the view.
  ASSERT_EQ(engine::EventSystem::current(), nullptr);
  view->SelectedOnShow = &buttons[2]->gameObject();
  // With the search off, the selection can't come from it, so finding the third button selected
  // proves that SelectedOnShow was applied.
  view->IgnoreSelectableSearch = true;
  view->OnStart = OnStart::InstantShow;
  Frames(3);
  engine::EventSystem* es = UIViewBase::SharedEventSystem();
  ASSERT_NE(es, nullptr);
  EXPECT_EQ(es->gameObject().name(), "EventSystem");
  EXPECT_NE(es->GetComponent<engine::StandardInputModule>(), nullptr);
  EXPECT_EQ(es->currentSelectedGameObject(), &buttons[2]->gameObject());
  EXPECT_EQ(UIViewBase::SharedEventSystem(), es) << "looked up once";
}

TEST_F(UIViewTest, ArrowKeysMoveTheSelectionAndTheReticleFollows) {
  MakePanel();
  view->OnStart = OnStart::InstantShow;
  Frames(3);
  ASSERT_EQ(Selected(), &buttons[0]->gameObject());
  // Press and release get a frame apiece, which makes one key tap and moves the selection one
  // button down.
  engine::Input::InjectKey(SDLK_DOWN, true);
  Frames(1);
  engine::Input::InjectKey(SDLK_DOWN, false);
  Frames(1);
  EXPECT_EQ(Selected(), &buttons[1]->gameObject());
  EXPECT_EQ(UISelectReticle::Instance()->transform().parent(), &buttons[1]->transform());
}

TEST_F(UIViewTest, DestroyedViewDropsItsListenersAndKillsItsSequences) {
  MakePanel();
  FadeBoth(0.5f);
  Frames(1);
  view->Hide(false);
  Frames(2);
  // A copy that outlives the view, so the sequence can still be checked after the panel is
  // destroyed. The wait of 1 s is longer than the 0.5 s fade, which gives a surviving sequence
  // time to fire the complete event.
  engine::Sequence hide = view->HideSequence;
  ASSERT_TRUE(hide.IsActive());
  int calls = 0;
  view->OnHideCompleteEvent.AddListener([&] { ++calls; });
  engine::Destroy(panel);
  Seconds(1.0);
  EXPECT_FALSE(hide.IsActive());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vesk::games::uianimator::runtime
