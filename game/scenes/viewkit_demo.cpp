/*
 * Shows the view kit and the transition kit at work in two scenes that fade into each other. Each
 * builder makes a canvas and an animated panel, adds a demo component to the canvas and fills its
 * pointers, which the component's Start uses unchecked to connect the buttons. In the first scene
 * the panel can be hidden and shown again, and an in-place fade adds one to a stored count while
 * the screen is covered; Update puts that count in the status line.
 */
#include "game/scenes/viewkit_demo.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/persistence/persistent_values.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/scenes.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::uianimator::runtime::MovePosition;
using vesk::games::uianimator::runtime::OnStart;
using vesk::games::uianimator::runtime::UIView;

// The preference written while the screen is covered by the in-place fade.
constexpr const char* kCoveredFadesKey = "viewkit_demo_covered_fades";
// Every transition here: 1 s in opaque black, as the game's screens call it.
constexpr float kFadeSeconds = 1.0f;
// Panel animation (seconds).
constexpr float kShowFadeSeconds = 0.35f;
constexpr float kShowScaleSeconds = 0.3f;
constexpr float kShowStartScale = 0.75f;
constexpr float kHideMoveSeconds = 0.35f;
constexpr float kHideFadeSeconds = 0.15f;

const Color kBackground = Color::FromBytes(16, 20, 44);
const Color kPanelColor = Color::FromBytes(70, 90, 170);
const Color kTitleColor = Color::FromBytes(255, 214, 90);

Button* MakeButton(const std::string& name, Transform& parent, Vector2 position, const std::string& label) {
  return CreateReticleButton(name, parent, {.position = position, .size = {640, 150}}, {.label = label, .fontSize = 50});
}

// A panel on the kit's usual set-up: group alpha, fade and grow in, slide down and fade out.
UIView* MakePanel(Transform& canvas, Vector2 position, Vector2 size) {
  Image* image = Ui::CreateImage("Panel", canvas, {.position = position, .size = size},
                                 {.sprite = "ui/panel.png", .color = kPanelColor});
  GameObject& go = image->gameObject();
  go.AddComponent<CanvasGroup>();
  auto* view = go.AddComponent<UIView>();
  view->OnStart = OnStart::Show;
  view->ShowFade = {.Enable = true, .Duration = kShowFadeSeconds, .FadeEnd = 1};
  view->ShowScale = {.Enable = true, .Duration = kShowScaleSeconds, .StartScale = {kShowStartScale, kShowStartScale},
                     .EndScale = {1, 1}};
  // When both start together, the 0.15 s fade is over well before the 0.35 s slide, so the panel
  // is out of sight for the last 0.2 s of its move.
  view->HideMove = {.Enable = true, .Duration = kHideMoveSeconds, .MoveEnd = MovePosition::Bottom};
  view->HideFade = {.Enable = true, .Duration = kHideFadeSeconds, .FadeEnd = 0};
  return view;
}

Canvas* MakeCanvas(const char* title) {
  Canvas* canvas = Ui::CreateCanvas("ViewKitCanvas", 10);
  Ui::CreateImage("Background", canvas->transform(), {.stretch = true}, {.color = kBackground, .raycastTarget = false});
  Ui::CreateText("Title", canvas->transform(), {.anchor = {0.5f, 1}, .position = {0, -160}, .size = {1000, 140}},
                 {.text = title, .fontSize = 88, .color = kTitleColor});
  return canvas;
}

class ViewKitDemo : public Component {
 public:
  UIView* view = nullptr;
  Button* hideButton = nullptr;
  Button* fadeButton = nullptr;
  Button* nextButton = nullptr;
  Button* showButton = nullptr;
  Text* status = nullptr;

  void Start() override {
    hideButton->onClick.AddPersistentListener([this] { view->Hide(false); });
    showButton->onClick.AddPersistentListener([this] { view->Show(false); });
    fadeButton->onClick.AddPersistentListener([this] { FadeInPlace(); });
    nextButton->onClick.AddPersistentListener([] {
      if (TransitionKit::Get) TransitionKit::Get->FadeScene(SceneIndex("viewkit-demo-2"), kFadeSeconds, Color::black());
    });
    // Once hidden, the outside button takes the selection so Enter brings the panel back. One
    // frame later: the hide's kill step, which detaches the reticle, runs right after this event.
    view->OnHideCompleteEvent.AddPersistentListener([this] { StartCoroutine(SelectShowButton()); });
  }

  void Update() override {
    std::string line = "Covered fades: " + std::to_string(coveredFades_.Value());
    // Assigned only on change, so an unchanged count leaves the text alone.
    if (line != status->text) status->text = line;
  }

 private:
  void FadeInPlace() {
    TransitionKit* kit = TransitionKit::Get.get();
    // Leaving before the listener is added matters: a click during a running transition would
    // otherwise add another one, and a single covered moment could count twice.
    if (!kit || kit->IsWorking()) return;
    // Added before FadeScene so that it is in place when the kit raises the event.
    kit->BeforeSceneLoad.AddListener([this] {
      coveredFades_.SetValue(coveredFades_.Value() + 1);
      Debug::Log("Viewkit demo: preference written while covered (" + std::to_string(coveredFades_.Value()) + ")");
    });
    // Scene -1 stands for no scene change: the screen goes black and clears again over the same
    // scene.
    kit->FadeScene(-1, kFadeSeconds, Color::black());
  }

  Routine SelectShowButton() {
    co_await NextFrame{};
    showButton->Select();
  }

  // Tied to its key, with 0 as the value to start from. A covered fade reads it and writes back
  // one more, such as 4 after 3.
  PersistentInt coveredFades_{kCoveredFadesKey, 0};
};

// The second scene's only behaviour is the way back, so the fade between scenes can be run in both
// directions.
class ViewKitDemo2 : public Component {
 public:
  Button* backButton = nullptr;
  void Start() override {
    backButton->onClick.AddPersistentListener([] {
      if (TransitionKit::Get) TransitionKit::Get->FadeScene(SceneIndex("viewkit-demo"), kFadeSeconds, Color::black());
    });
  }
};

}  // namespace

void BuildViewKitDemo() {
  Canvas* canvas = MakeCanvas("VIEW KIT");
  UIView* view = MakePanel(canvas->transform(), {0, 60}, {860, 1000});
  auto& panel = view->transform();
  // On the canvas rather than the panel, so that the status updates and the selection routine do
  // not hang on the panel's own object while it is hidden.
  auto* demo = canvas->gameObject().AddComponent<ViewKitDemo>();
  demo->view = view;
  // Centres 200 apart with buttons 150 high leave gaps of 50.
  demo->hideButton = MakeButton("HidePanel", panel, {0, 300}, "HIDE PANEL");
  demo->fadeButton = MakeButton("FadeInPlace", panel, {0, 100}, "FADE IN PLACE");
  demo->nextButton = MakeButton("NextScene", panel, {0, -100}, "NEXT SCENE");
  demo->status = Ui::CreateText("Status", panel, {.anchor = {0.5f, 0}, .position = {0, 130}, .size = {800, 80}},
                                {.text = "", .fontSize = 44, .color = Color{1, 1, 1, 0.9f}});
  // A child of the canvas, so it stays when the panel goes. The panel's lower edge lies at 60 -
  // 500 = -440 and this button's upper edge at -760 + 75 = -685, so they do not overlap.
  demo->showButton = MakeButton("ShowPanel", canvas->transform(), {0, -760}, "SHOW PANEL");
}

void BuildViewKitDemo2() {
  Canvas* canvas = MakeCanvas("SECOND SCENE");
  UIView* view = MakePanel(canvas->transform(), {0, 0}, {860, 600});
  auto* demo = canvas->gameObject().AddComponent<ViewKitDemo2>();
  demo->backButton = MakeButton("Back", view->transform(), {0, 0}, "BACK");
}

}  // namespace game
