/*
 * Drives UI input through the event system and checks where the selection and the clicks end up.
 * NavigationTest builds a 2x2 grid of buttons, and its tests set a starting selection, inject a
 * key or controller button, and read the selected object, the click counters or the callback log.
 * PointerTest leaves the canvases to its tests, which tap or inject the pointer to check sorting
 * order, raycast blocking and press versus release. Both rest on UiTest, whose SetUp must run
 * before UI objects are made, because it resets the engine and installs input.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Records selection callbacks of its object, as a select indicator would.
class SelectLog : public Component, public SelectHandler {
 public:
  explicit SelectLog(std::vector<std::string>* log) : log_(log) {}
  void OnSelect() override { log_->push_back(gameObject().name() + " selected"); }
  void OnDeselect() override { log_->push_back(gameObject().name() + " deselected"); }

 private:
  // Borrowed, not owned: the vector has to outlive the component, which writes to it whenever the
  // selection changes.
  std::vector<std::string>* log_;
};

class NavigationTest : public UiTest {
 protected:
  // The base SetUp comes first because it resets engine state; an event system created before it
  // would not belong to the fresh state.
  void SetUp() override {
    UiTest::SetUp();
    es = Ui::CreateEventSystem();
    canvas = Ui::CreateCanvas("Canvas", 0);
    // A 2x2 grid, a bit wider than tall, with clicks counted per button.
    const char* names[4] = {"TL", "TR", "BL", "BR"};
    // Centres are 500 apart across and 300 apart down, so with 400x200 buttons a gap of 100 is
    // left on both axes and no two overlap.
    const Vector2 pos[4] = {{-250, 150}, {250, 150}, {-250, -150}, {250, -150}};
    for (int i = 0; i < 4; ++i) {
      grid[i] = Ui::CreateButton(names[i], canvas->transform(), {.position = pos[i], .size = {400, 200}}, {});
      grid[i]->gameObject().AddComponent<SelectLog>(&log);
      // The index is captured by value, so each listener keeps its own counter even though the
      // loop variable moves on.
      grid[i]->onClick.AddListener([this, i] { clicks[i]++; });
    }
  }
  // Gives null both when nothing is selected and when the selected object carries no Button.
  Button* Selected() const {
    GameObject* go = es->currentSelectedGameObject();
    return go ? go->GetComponent<Button>() : nullptr;
  }
  EventSystem* es = nullptr;
  Canvas* canvas = nullptr;
  Button* grid[4] = {};
  int clicks[4] = {};
  std::vector<std::string> log;
};

TEST_F(NavigationTest, ArrowsPickTheNeighbourInAGrid) {
  struct Case {
    int from;
    SDL_Keycode key;
    int to;  // -1: stays
  };
  const Case cases[] = {
      {0, SDLK_RIGHT, 1}, {0, SDLK_DOWN, 2}, {0, SDLK_LEFT, -1}, {0, SDLK_UP, -1},
      {3, SDLK_LEFT, 2},  {3, SDLK_UP, 1},   {1, SDLK_DOWN, 3},  {2, SDLK_RIGHT, 3},
  };
  for (const Case& c : cases) {
    // The selection is set anew for each case, so a case does not depend on where the one before
    // it ended.
    es->SetSelectedGameObject(&grid[c.from]->gameObject());
    Key(c.key);
    // With -1 the start button is expected again: left from TL has no neighbour, so TL must stay
    // selected instead of the selection being cleared or wrapping round.
    int expected = c.to < 0 ? c.from : c.to;
    EXPECT_EQ(Selected(), grid[expected]) << "from " << grid[c.from]->gameObject().name() << " key "
                                          << SDL_GetKeyName(c.key) << " got "
                                          << (Selected() ? Selected()->gameObject().name() : "none");
  }
}

TEST_F(NavigationTest, NavigationSkipsWhatCannotBeUsed) {
  // TR not interactable, BR under a group that forbids interaction: right from TL finds nothing
  // beside it; down from TR's column is empty too.
  grid[1]->set_interactable(false);
  // The group sits on the button's own object, so BR becomes unusable while its own interactable
  // flag is left alone.
  grid[3]->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  es->SetSelectedGameObject(&grid[0]->gameObject());
  Key(SDLK_RIGHT);
  EXPECT_EQ(Selected(), grid[0]);
  // The same check in the lower row: BR is blocked by its group and TR by its flag, so right from
  // BL has no target.
  es->SetSelectedGameObject(&grid[2]->gameObject());
  Key(SDLK_RIGHT);
  EXPECT_EQ(Selected(), grid[2]);
  // BL is still selected here. Up must now pick TL, directly above, and not the diagonal TR,
  // although both are usable.
  grid[1]->set_interactable(true);
  Key(SDLK_UP);
  EXPECT_EQ(Selected(), grid[0]);
  Key(SDLK_RIGHT);
  EXPECT_EQ(Selected(), grid[1]);
}

TEST_F(NavigationTest, SelectionCallbacksReachComponentsOnTheObject) {
  es->SetSelectedGameObject(&grid[0]->gameObject());
  Key(SDLK_RIGHT);
  es->SetSelectedGameObject(&grid[1]->gameObject());  // again: nothing
  es->SetSelectedGameObject(nullptr);
  // The old object hears of its deselection before the new one hears of its selection, and
  // selecting TR a second time adds no entry.
  std::vector<std::string> expected = {"TL selected", "TL deselected", "TR selected", "TR deselected"};
  EXPECT_EQ(log, expected);
}

TEST_F(NavigationTest, EnterOrSouthSubmitsTheSelectedButton) {
  es->SetSelectedGameObject(&grid[2]->gameObject());
  Key(SDLK_RETURN);
  // The controller button is held for one frame and released in the next, so the press is seen as
  // one complete stroke.
  Input::InjectControllerButton(SDL_CONTROLLER_BUTTON_A, true);
  Frames(1);
  Input::InjectControllerButton(SDL_CONTROLLER_BUTTON_A, false);
  Frames(1);
  // One click comes from Return and one from the controller; holding the button for a frame must
  // not add more.
  EXPECT_EQ(clicks[2], 2);
  EXPECT_EQ(clicks[0] + clicks[1] + clicks[3], 0);
  grid[2]->set_interactable(false);
  Key(SDLK_RETURN);
  EXPECT_EQ(clicks[2], 2) << "a disabled button ignores submit";
}

TEST_F(NavigationTest, SelectedButtonShowsTheSelectedTint) {
  grid[0]->colors.selectedColor = Color{1, 0.5f, 0.25f, 1};
  es->SetSelectedGameObject(&grid[0]->gameObject());
  Frames(10);  // the tint fades over 0.1 s
  Color t = grid[0]->targetGraphic->tint;
  // White and the selected colour both have 1 in red and alpha, so only green and blue can show
  // that the fade arrived.
  EXPECT_NEAR(t.g, 0.5f, 1e-3f);
  EXPECT_NEAR(t.b, 0.25f, 1e-3f);
  EXPECT_EQ(grid[1]->targetGraphic->tint, Color::white());
}

TEST_F(NavigationTest, RemoveAllListenersKeepsDesignTimeListeners) {
  int designed = 0;
  grid[0]->onClick.AddPersistentListener([&] { ++designed; });
  grid[0]->onClick.RemoveAllListeners();  // drops the counting listener the fixture added
  es->SetSelectedGameObject(&grid[0]->gameObject());
  Key(SDLK_RETURN);
  EXPECT_EQ(designed, 1);
  EXPECT_EQ(clicks[0], 0);
}

class PointerTest : public UiTest {};

TEST_F(PointerTest, ClickHitsTheTopCanvasAndPassesThroughWhereRaycastsAreNotBlocked) {
  Ui::CreateEventSystem();
  // Two canvases with a button each at the same place; the second draws on top.
  Canvas* low = Ui::CreateCanvas("Low", 5);
  Canvas* high = Ui::CreateCanvas("High", 10);
  int lowClicks = 0, highClicks = 0;
  Ui::CreateButton("LowButton", low->transform(), {.size = {400, 200}}, {})->onClick.AddListener([&] { ++lowClicks; });
  // The panel stretches over the whole canvas and is the button's parent, so a CanvasGroup added
  // to it later also governs HighButton.
  RectTransform* panel = Ui::CreateRect("Panel", high->transform(), {.stretch = true});
  Ui::CreateButton("HighButton", *panel, {.size = {400, 200}}, {})->onClick.AddListener([&] { ++highClicks; });
  // The middle of the 540x960 window, where both buttons lie. Flipping y leaves the point
  // unchanged, as 960 - 480 = 480.
  const Vector2 centre{270, 480};

  Tap(centre);
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);

  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap(centre);
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 1) << "the click goes through to the canvas below";

  group->blocksRaycasts = true;
  // An order of 1 is under the 5 of the low canvas, so LowButton now takes the tap even though the
  // panel blocks raycasts again.
  high->set_sortingOrder(1);  // now below
  Tap(centre);
  EXPECT_EQ(lowClicks, 2);
  EXPECT_EQ(highClicks, 1);

  Tap({20, 20});  // nothing there
  // One high click and two low ones so far; the tap in the corner must not add a fourth.
  EXPECT_EQ(lowClicks + highClicks, 3);
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr) << "a press on nothing clears the selection";
}

TEST_F(PointerTest, PressSelectsAndOnlyAReleaseOnTheSameButtonClicks) {
  EventSystem* es = Ui::CreateEventSystem();
  Canvas* canvas = Ui::CreateCanvas("Canvas", 0);
  int clicks = 0;
  Button* b = Ui::CreateButton("B", canvas->transform(), {.size = {400, 200}}, {});
  b->onClick.AddListener([&] { ++clicks; });
  // Pointer input counts y from the top of the window while UI points count from the bottom, hence
  // h - y: with h = 960, the UI point (20, 20) is injected as (20, 940).
  float h = static_cast<float>(Window::height());
  Input::InjectPointer({270, h - 480}, true);
  Frames(1);
  // Selection happens on the press, before any release, and the button stays Pressed while the
  // pointer is held.
  EXPECT_EQ(es->currentSelectedGameObject(), &b->gameObject());
  EXPECT_EQ(b->currentState(), SelectionState::Pressed);
  Input::InjectPointer({20, h - 20}, false);  // released elsewhere
  Frames(1);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
