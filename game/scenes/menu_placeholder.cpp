/*
 * Builds a one-panel menu whose two buttons lead on to the game scene or back to the splash. The
 * builder creates the canvas, the panel and the buttons, then hands the button pointers to a
 * MenuPlaceholder component on the canvas. Its Start ties each click to FadeTo, which checks that
 * the target scene is registered before it asks TransitionKit for a fade. The pointers have to be
 * set before Start runs, since it uses them unchecked.
 */
#include "game/scenes/menu_placeholder.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/scenes/screen_kit.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::uianimator::runtime::OnStart;
using vesk::games::uianimator::runtime::UIView;

constexpr int kSplashScene = 0;
constexpr int kGameScene = 2;
constexpr float kFadeSeconds = 1.0f;

class MenuPlaceholder : public Component {
 public:
  Button* startButton = nullptr;
  Button* backButton = nullptr;

  void Start() override {
    Debug::Log("Main menu placeholder (scene 1).");
    // FadeTo is static, so the click handlers capture nothing and hold no pointer to this
    // component.
    startButton->onClick.AddListener([] { FadeTo(kGameScene); });
    backButton->onClick.AddListener([] { FadeTo(kSplashScene); });
  }

 private:
  static void FadeTo(int scene) {
    if (!SceneManager::IsRegistered(scene)) {
      Debug::Log("Menu placeholder: there is no scene " + std::to_string(scene) + " in this build yet.");
      return;
    }
    // Without a transition kit the click has no effect; there is no direct scene load to fall back
    // on.
    if (TransitionKit::Get) TransitionKit::Get->FadeScene(scene, kFadeSeconds, Color::black());
  }
};

Button* MakeButton(const std::string& name, Transform& parent, Vector2 position, const std::string& label) {
  return CreateReticleButton(name, parent, {.position = position, .size = {660, 160}}, {.label = label, .fontSize = 52});
}

}  // namespace

void BuildMenuPlaceholder() {
  Canvas* canvas = CreateScreenCanvas("MenuPlaceholderCanvas");
  Transform& root = canvas->transform();
  Image* panelImage = Ui::CreateImage("Panel", root, {.position = {0, 0}, .size = {800, 1260}},
                                      {.sprite = "ui/panel_tall.png"});
  UIView* view = AddPanelView(panelImage->gameObject(), OnStart::InstantShow);
  Transform& panel = panelImage->transform();
  Ui::CreateText("Title", panel, {.position = {0, 420}, .size = {720, 110}},
                 {.text = "MAIN MENU", .fontSize = 84, .color = Color::FromBytes(255, 214, 90)});
  Ui::CreateText("Note", panel, {.position = {0, 230}, .size = {720, 170}},
                 {.text = "A placeholder: the real\nmenu is on its way.", .fontSize = 46, .color = Color{1, 1, 1, 0.9f}});
  auto* menu = canvas->gameObject().AddComponent<MenuPlaceholder>();
  // Centres 230 units apart with buttons 160 high leave a gap of 70 between the two.
  menu->startButton = MakeButton("StartGame", panel, {0, -70}, "START GAME");
  menu->backButton = MakeButton("BackToSplash", panel, {0, -300}, "BACK TO SPLASH");
  // Set after the button exists, so that Enter starts the game once the panel shows.
  view->SelectedOnShow = &menu->startButton->gameObject();
}

}  // namespace game
