/*
 * Builds the menu scene in code: a small world with camera, backdrop, planet and animated cat, and
 * one canvas with three panels for the main menu, the skin shop and the quit question. A MainMenu
 * component is created first and passed by reference through the builders, each of which stores in
 * it the views, buttons and labels it makes. The builders fix layout, colours and the first
 * selected button; they attach no click handlers and leave the changing texts empty. The small
 * helpers at the top give the panels, buttons and labels a common look.
 */
#include "game/scenes/main_menu_scene.h"

#include <memory>
#include <string>

#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/gameplay/autoplay.h"
#include "game/scenes/screen_kit.h"
#include "game/screens/main_menu.h"
#include "game/screens/splash.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::uianimator::runtime::OnStart;
using vesk::games::uianimator::runtime::UIView;

// The world: a 10-unit-high view; the mascot's feet at kMascotFeetY on a planet below them.
constexpr float kCameraHalfHeight = 5.0f;
constexpr float kBackgroundPixelsPerUnit = 96.0f;  // the 540 x 960 picture fills the view
constexpr float kMascotPixelsPerUnit = 80.0f;      // the 256 px design frame is about 3.2 units
constexpr float kMascotFeetY = -0.9f;
constexpr float kPlanetPixelsPerUnit = 130.0f;     // planet_2 is about 2 units across
constexpr float kPlanetSink = 0.12f;               // feet this far into the planet's top
const Color kBackground = Color::FromBytes(14, 16, 40);

// Panels: fade and grow in, fade out (seconds).
constexpr float kShowFadeSeconds = 0.2f;
constexpr float kShowScaleSeconds = 0.2f;
// A panel grows from 92% to full size while it fades in, and both take 0.2 seconds, so they end
// together.
constexpr float kShowStartScale = 0.92f;
constexpr float kHideFadeSeconds = 0.15f;

const Color kTitleColor = Color::FromBytes(255, 214, 90);
const Color kLabelColor = Color::FromBytes(236, 240, 255);
const Color kDimColor = Color{1, 1, 1, 0.7f};
const Color kPlayColor = Color::FromBytes(255, 170, 60);
const Color kDialogColor = Color::FromBytes(40, 48, 104);
const Color kQuitColor = Color::FromBytes(220, 80, 80);

constexpr const char* kBold = "fonts/DejaVuSans-Bold.ttf";

// Creates a panel stretched over the whole canvas, with its start action set to DoNothing. Showing
// animates fade and scale, while hiding sets up a fade alone, so a closing panel keeps its size.
UIView* MakePanel(const std::string& name, Transform& canvas) {
  RectTransform* rect = Ui::CreateRect(name, canvas, {.stretch = true});
  UIView* view = AddPanelView(rect->gameObject(), OnStart::DoNothing);
  view->ShowFade = {.Enable = true, .Duration = kShowFadeSeconds, .FadeEnd = 1};
  view->ShowScale = {.Enable = true, .Duration = kShowScaleSeconds, .StartScale = {kShowStartScale, kShowStartScale},
                     .EndScale = {1, 1}};
  view->HideFade = {.Enable = true, .Duration = kHideFadeSeconds, .FadeEnd = 0};
  return view;
}

// A button with a caption, always at font size 64. The caption may be empty, as for the skin
// shop's select button, which gets a separate label as a child.
Button* TextButton(const std::string& name, Transform& parent, Vector2 position, Vector2 size, const std::string& label,
                   Color color) {
  return CreateReticleButton(name, parent, {.position = position, .size = size},
                             {.color = color, .label = label, .fontSize = 64});
}

// A square button showing an icon image (the button's own image is the icon).
Button* IconButton(const std::string& name, Transform& parent, Vector2 position, const std::string& sprite,
                   float size = 190) {
  return CreateReticleButton(name, parent, {.position = position, .size = {size, size}}, {.sprite = sprite});
}

// Makes a text that starts out empty. Callers keep the returned pointer in MainMenu, since the
// content depends on the save or on the chosen skin.
Text* Label(const std::string& name, Transform& parent, UiPlace place, int fontSize, Color color,
            const std::string& font = kBold) {
  return Ui::CreateText(name, parent, place, {.text = "", .fontSize = fontSize, .color = color, .font = font});
}

void BuildWorld(MainMenu& menu) {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = kCameraHalfHeight;
  cam->backgroundColor = kBackground;

  auto* bg = GameObject::Create("Background")->AddComponent<SpriteRenderer>();
  bg->sprite = Sprite::Load("sprites/background.png", kBackgroundPixelsPerUnit);
  // Far below the cat's order of 5, so the backdrop stays behind it; the planet keeps the
  // renderer's default order.
  bg->sortingOrder = -10;

  auto* planet = GameObject::Create("MenuPlanet")->AddComponent<SpriteRenderer>();
  planet->sprite = Sprite::Load("sprites/planet_2.png", kPlanetPixelsPerUnit);
  // Half the sprite's height in world units. If the picture failed to load, a radius of 1 stands
  // in, so the position below can still be computed.
  float radius = planet->sprite ? planet->sprite->worldSize().y / 2 : 1.0f;
  // Works down from the feet to the planet's centre. With a radius of 1 the centre is at -0.9 - 1
  // + 0.12 = -1.78, which puts the top at -0.78, 0.12 above the feet, so the cat looks planted
  // rather than balanced on the edge.
  planet->transform().set_position({0, kMascotFeetY - radius + kPlanetSink, 0});

  auto* mascotGo = GameObject::Create("Mascot");
  mascotGo->transform().set_position({0, kMascotFeetY, 0});
  auto* cat = mascotGo->AddComponent<SkeletonAnimation>("skeleton/cat.json");
  cat->pixelsPerUnit = kMascotPixelsPerUnit;
  cat->sortingOrder = 5;
  menu.skeletonAnimation = cat;
}

// Titles and counters are anchored to the top edge (anchor y 1, negative offsets going down) and
// the credits to the bottom edge, so they keep their distance from those edges when the canvas
// height changes. The buttons give no anchor and use the default one.
void BuildMainPanel(MainMenu& menu, Transform& canvas) {
  UIView* view = MakePanel("MainMenuView", canvas);
  Transform& p = view->transform();
  Ui::CreateText("Title", p, {.anchor = {0.5f, 1}, .position = {0, -200}, .size = {1000, 170}},
                 {.text = "ORBIT CAT", .fontSize = 130, .color = kTitleColor, .font = kBold});
  Ui::CreateText("BestCaption", p, {.anchor = {0.5f, 1}, .position = {-200, -350}, .size = {400, 60}},
                 {.text = "BEST", .fontSize = 44, .color = kDimColor, .font = kBold});
  // Best score and coins form two columns at x -200 and 200, both on the line at -430, with the
  // caption and the fish icon 80 units above.
  menu.label_best_score = Label("BestScore", p, {.anchor = {0.5f, 1}, .position = {-200, -430}, .size = {400, 100}},
                                80, kLabelColor);
  Ui::CreateImage("FishIcon", p, {.anchor = {0.5f, 1}, .position = {140, -350}, .size = {64, 64}},
                  {.sprite = "ui/fish_icon.png", .raycastTarget = false});
  menu.label_fish_coins = Label("FishCoins", p, {.anchor = {0.5f, 1}, .position = {200, -430}, .size = {400, 100}},
                                80, kLabelColor);

  menu.main_menu_start_button = TextButton("Play", p, {0, -560}, {620, 180}, "PLAY", kPlayColor);
  menu.main_menu_skin_button = IconButton("Skins", p, {-260, -780}, "ui/icon_skins.png");
  // Starts with the sound-on picture whatever the stored setting is; BuildMainMenu gives the menu
  // both pictures separately.
  menu.main_menu_sound_button = IconButton("Sound", p, {0, -780}, "ui/sound_on.png");
  menu.main_menu_back_button = IconButton("Quit", p, {260, -780}, "ui/icon_close.png");
  menu.label_credits = Label("Credits", p, {.anchor = {0.5f, 0}, .position = {0, 60}, .size = {1000, 60}}, 34,
                             kDimColor, "fonts/DejaVuSans.ttf");
  // Has to follow the creation of the Play button, because the pointer is dereferenced here. The
  // same holds for the other two panels.
  view->SelectedOnShow = &menu.main_menu_start_button->gameObject();
  menu.Main_menu_view = view;
}

void BuildQuitPanel(MainMenu& menu, Transform& canvas) {
  UIView* view = MakePanel("QuitGameView", canvas);
  Transform& p = view->transform();
  // Darkens the whole panel area behind the dialog. It is created before the box so that the box
  // is drawn over it.
  Ui::CreateImage("Shade", p, {.stretch = true}, {.color = Color{0, 0, 0, 0.55f}});
  Image* box = Ui::CreateImage("Dialog", p, {.position = {0, 0}, .size = {900, 620}},
                               {.sprite = "ui/panel.png", .color = kDialogColor});
  Transform& b = box->transform();
  Ui::CreateText("Question", b, {.position = {0, 150}, .size = {820, 200}},
                 {.text = "Quit the game?", .fontSize = 80, .color = kLabelColor, .font = kBold});
  // Placed relative to the dialog box, not the panel. Two buttons 340 wide at x -200 and 200 cover
  // -370 to -30 and 30 to 370, which leaves a gap of 60 between them and fits the box's 900.
  menu.quit_menu_quit_game_btn = TextButton("QuitGame", b, {-200, -140}, {340, 160}, "QUIT", kQuitColor);
  menu.quit_menu_close_view_btn = TextButton("CloseQuit", b, {200, -140}, {340, 160}, "STAY", Color::white());
  // Staying is the safe choice, so a stray press of the remote does not quit.
  view->SelectedOnShow = &menu.quit_menu_close_view_btn->gameObject();
  menu.quit_game_view = view;
}

// Builds the shop for one skin at a time: name at the top, arrows at the sides and one button
// below for the current skin. No picture of the cat is made here; the skeleton belongs to the
// world behind the canvas.
void BuildSkinsPanel(MainMenu& menu, Transform& canvas) {
  UIView* view = MakePanel("SkinsView", canvas);
  Transform& p = view->transform();
  menu.skin_view_back_btn = IconButton("SkinsBack", p, {-400, 740}, "ui/icon_back.png", 150);
  Ui::CreateText("Title", p, {.anchor = {0.5f, 1}, .position = {0, -200}, .size = {700, 150}},
                 {.text = "SKINS", .fontSize = 110, .color = kTitleColor, .font = kBold});
  Ui::CreateImage("FishIcon", p, {.anchor = {0.5f, 1}, .position = {-70, -350}, .size = {72, 72}},
                  {.sprite = "ui/fish_icon.png", .raycastTarget = false});
  // Left-aligned so that the number starts at the same place beside the fish however many digits
  // it has. The box runs from x -20 to 240, and the icon ends at -34.
  menu.skin_shop_label_fish_coin = Ui::CreateText(
      "ShopFishCoins", p, {.anchor = {0.5f, 1}, .position = {110, -350}, .size = {260, 100}, .pivot = {0.5f, 0.5f}},
      {.text = "", .fontSize = 72, .color = kLabelColor, .alignment = TextAnchor::MiddleLeft, .font = kBold});
  menu.label_skin_name = Label("SkinName", p, {.anchor = {0.5f, 1}, .position = {0, -470}, .size = {800, 110}}, 84,
                               kLabelColor);
  menu.skin_view_prev_butn = IconButton("PrevSkin", p, {-400, 100}, "ui/icon_prev.png", 170);
  menu.skin_view_next_butn = IconButton("NextSkin", p, {400, 100}, "ui/icon_next.png", 170);
  menu.skin_view_select_btn = TextButton("SelectSkin", p, {0, -560}, {520, 180}, "", kPlayColor);
  Transform& sb = menu.skin_view_select_btn->transform();
  // Caption and price icon are children of the button, so they move with it. The menu holds a
  // pointer to each and can change the text or the icon without touching the button.
  menu.label_btn = Label("Caption", sb, {.position = {-10, 0}, .size = {300, 150}}, 70, Color::white());
  menu.skin_view_fish_icon = Ui::CreateImage("PriceFish", sb, {.position = {110, 0}, .size = {80, 80}},
                                             {.sprite = "ui/fish_icon.png", .raycastTarget = false});
  // Selection begins on the select button rather than on an arrow, so confirming acts on the skin
  // being shown.
  view->SelectedOnShow = &menu.skin_view_select_btn->gameObject();
  menu.skins_view = view;
}

}  // namespace

void BuildMainMenu() {
  // Started directly (--scene menu) rather than after the splash: the first scene loads before
  // the first frame.
  if (Time::frameCount == 0) Splash::StartServicesWithoutSplash();
  // The soak player goes shopping here; the plain automatic player plays the game scene only.
  if (CommandLine::Has("--autoplay-soak")) GameObject::Create("Autoplay")->AddComponent<Autoplay>();
  // The component comes before the world and the panels because their builders write into it; its
  // view, button and label fields are complete only after the three panel calls below.
  auto* menuGo = GameObject::Create("MainMenu");
  auto* menu = menuGo->AddComponent<MainMenu>();
  BuildWorld(*menu);

  Canvas* canvas = Ui::CreateCanvas("MenuCanvas", 10);
  BuildMainPanel(*menu, canvas->transform());
  BuildSkinsPanel(*menu, canvas->transform());
  BuildQuitPanel(*menu, canvas->transform());
  menu->SoundEnable_Sprite = Sprite::Load("ui/sound_on.png");
  menu->SoundDisable_Sprite = Sprite::Load("ui/sound_off.png");
  Ui::CreateEventSystem();
}

}  // namespace game
