/*
 * Lays out the in-game screens under one canvas and records their parts in GameUI. BuildGameUI
 * makes the canvas and the component first, then each screen's function builds a view and stores
 * pointers to the widgets that must be reached later. MakeView supplies the animation and dimming,
 * Card the panel, and Label, Icon and MakeButton the contents. The code here neither shows a view
 * nor attaches a click handler, and the numbers in the texts are starting values.
 */
#include "game/scenes/game_ui_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/screens/game_ui.h"
#include "game/uianimator/select_indicator_helper.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::uianimator::runtime::SelectIndicatorHelper;
using vesk::games::uianimator::runtime::UIView;

constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";
// Panel animation (seconds) and the scale a panel grows from.
constexpr float kShowSeconds = 0.3f;
constexpr float kHideSeconds = 0.2f;
constexpr float kShowFromScale = 0.8f;
// How far the dimming reaches past each screen edge (canvas units).
constexpr Vector2 kDimBleed{200, 350};

const Color kPanelColor = Color::FromBytes(46, 52, 120, 235);
const Color kDim = Color{0, 0, 0, 0.55f};
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kGood = Color::FromBytes(120, 230, 140);
const Color kExcellent = Color::FromBytes(255, 150, 70);
const Color kButtonGreen = Color::FromBytes(90, 200, 110);
const Color kButtonBlue = Color::FromBytes(90, 150, 240);
const Color kButtonOrange = Color::FromBytes(250, 160, 60);

Text* Label(const char* name, Transform& parent, const UiPlace& place, const std::string& text, int size,
            Color color = Color::white(), TextAnchor align = TextAnchor::MiddleCenter) {
  return Ui::CreateText(name, parent, place, {.text = text, .fontSize = size, .color = color, .alignment = align,
                                              .font = kBoldFont});
}

// Icons take no raycasts, so a tap on a button's icon still reaches the button under it.
Image* Icon(const char* name, Transform& parent, const UiPlace& place, const char* sprite, Color color = Color::white()) {
  return Ui::CreateImage(name, parent, place, {.sprite = sprite, .color = color, .raycastTarget = false});
}

// A button with the selection indicator, an icon on the left and a caption.
Button* MakeButton(const char* name, Transform& parent, Vector2 pos, Vector2 size, Color color, const char* icon,
                   const std::string& caption) {
  // All inner measures follow from the size. A 380 x 160 button gets a 96-unit icon centred at
  // -190 + 76.8 = -113.2, a caption moved 38.4 to the right to balance it, and font size 60 (60.8
  // cut to a whole number).
  Button* b = Ui::CreateButton(name, parent, {.position = pos, .size = size}, {.color = color});
  b->gameObject().AddComponent<SelectIndicatorHelper>();
  float iconSize = size.y * 0.6f;
  if (icon) Icon("Icon", b->transform(), {.position = {-size.x / 2 + iconSize * 0.8f, 0}, .size = {iconSize, iconSize}}, icon);
  // An empty caption makes no label, which leaves the caller free to add one it can keep, as the
  // pay button does. Without an icon the caption stays centred.
  if (!caption.empty())
    Label("Label", b->transform(), {.position = {icon ? iconSize * 0.4f : 0, 0}, .size = {size.x - iconSize, size.y}},
          caption, static_cast<int>(size.y * 0.38f));
  return b;
}

// A full-screen panel: an animated view that fades and grows in and fades out.
UIView* MakeView(const char* name, Transform& canvas, bool dim) {
  RectTransform* rt = Ui::CreateRect(name, canvas, {.stretch = true});
  GameObject& go = rt->gameObject();
  if (dim) {
    // Wider than the screen, so it still covers it while the panel grows in from kShowFromScale.
    Image* shade = Ui::CreateImage("Dim", *rt, {.stretch = true}, {.color = kDim});
    // Negative insets push the edges outwards. At the starting scale of 0.8 the shade is 0.8 *
    // (width + 400) wide, which covers canvases up to 1600 units across; in height, 0.8 * (height
    // + 700) covers up to 2800.
    static_cast<RectTransform&>(shade->transform()).Stretch({-kDimBleed.x, -kDimBleed.y}, {-kDimBleed.x, -kDimBleed.y});
  }
  // The group gives the panel one alpha for everything in it, so shade, card and widgets fade
  // together.
  go.AddComponent<CanvasGroup>();
  auto* view = go.AddComponent<UIView>();
  view->ShowFade = {.Enable = true, .Duration = kShowSeconds, .FadeEnd = 1};
  view->ShowScale = {.Enable = true, .Duration = kShowSeconds, .StartScale = {kShowFromScale, kShowFromScale},
                     .EndScale = {1, 1}};
  // Hiding only fades: no scale is set for it, and the next show starts from StartScale again.
  view->HideFade = {.Enable = true, .Duration = kHideSeconds, .FadeEnd = 0};
  return view;
}

// Callers parent their widgets to the returned image's transform, so positions count from the
// card's centre, with y upwards.
Image* Card(Transform& view, Vector2 pos, Vector2 size) {
  return Ui::CreateImage("Card", view, {.position = pos, .size = size}, {.sprite = "ui/panel.png", .color = kPanelColor});
}

void BuildHud(GameUI* ui, Transform& canvas) {
  // No dimming, since the field must stay clearly visible during play.
  UIView* hud = MakeView("HUD_View", canvas, false);
  // The HUD has no buttons, so there is nothing in it to select.
  hud->IgnoreSelectableSearch = true;
  // Growing from 0.8 would make the corner labels slide outwards from the middle; the HUD just
  // fades in.
  hud->ShowScale.Enable = false;
  Transform& t = hud->transform();
  ui->HUD_View = hud;
  // Anchored to the top left corner with the pivot on the left edge, so the text starts 50 units
  // in whatever its length.
  ui->labelScore = Label("labelScore", t, {.anchor = {0, 1}, .position = {50, -70}, .size = {700, 90}, .pivot = {0, 0.5f}},
                         "SCORE: 0", 64, Color::white(), TextAnchor::MiddleLeft);
  ui->labelBestScore = Label("labelBestScore", t, {.anchor = {0, 1}, .position = {50, -150}, .size = {700, 70}, .pivot = {0, 0.5f}},
                             "BEST: 0", 44, kGold, TextAnchor::MiddleLeft);
  Icon("FishIcon", t, {.anchor = {1, 1}, .position = {-90, -75}, .size = {90, 90}}, "ui/fish_icon.png");
  // The pivot on the right edge makes the number grow leftwards. It ends 150 units from the screen
  // edge, and the fish icon reaches 135 (90 + 45), which leaves a gap of 15.
  ui->labelCoins = Label("labelCoins", t, {.anchor = {1, 1}, .position = {-150, -75}, .size = {300, 90}, .pivot = {1, 0.5f}},
                         "0", 64, Color::white(), TextAnchor::MiddleRight);
  // Both words of praise occupy the same spot, so they would overlap if shown together.
  ui->label_Good = Label("label_Good", t, {.position = {0, 420}, .size = {900, 160}}, "GOOD!", 120, kGood);
  ui->label_Excellent = Label("label_Excellent", t, {.position = {0, 420}, .size = {1000, 160}}, "EXCELLENT!", 120, kExcellent);
}

void BuildSaveMe(GameUI* ui, Transform& canvas) {
  UIView* view = MakeView("SaveMe_View", canvas, true);
  Transform& card = Card(view->transform(), {0, 0}, {880, 1100})->transform();
  ui->SaveMe_View = view;
  Label("Title", card, {.position = {0, 430}, .size = {800, 130}}, "SAVE ME?", 96, kGold);
  // The faint full circle stays visible where the timer ring is no longer filled.
  Image* track = Icon("RingTrack", card, {.position = {0, 80}, .size = {460, 460}}, "ui/ring.png", Color{1, 1, 1, 0.18f});
  (void)track;
  // Same sprite, place and size as the track, so the two line up exactly. The fill runs clockwise
  // from the top; its amount is not set here, only the pointer is kept for whoever drives the
  // countdown.
  Image* ring = Icon("SaveMeView_RadialTimerImage", card, {.position = {0, 80}, .size = {460, 460}}, "ui/ring.png", kGold);
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = static_cast<int>(FillOrigin::Top);
  ring->fillClockwise = true;
  ui->SaveMeView_RadialTimerImage = ring;
  Icon("Heart", card, {.position = {0, 80}, .size = {220, 220}}, "ui/heart.png");
  Button* pay = MakeButton("SaveMeView_button_pay_btn", card, {-205, -330}, {380, 160}, kButtonOrange, "ui/fish_icon.png", "");
  // The cost is its own label, kept in GameUI so that it can change, and sits 40 units right of
  // centre to make room for the fish icon.
  ui->Label_SaveMe_cost = Label("Label_SaveMe_cost", pay->transform(), {.position = {40, 0}, .size = {240, 140}}, "10", 72);
  ui->SaveMeView_button_pay_btn = pay;
  ui->SaveMeView_button_Ads_btn = MakeButton("SaveMeView_button_Ads_btn", card, {205, -330}, {380, 160}, kButtonGreen,
                                             "ui/icon_ad.png", "FREE");
  // Has to follow the creation of the button, whose object it takes. The free choice is
  // preselected, not the one that costs coins.
  view->SelectedOnShow = &ui->SaveMeView_button_Ads_btn->gameObject();
}

void BuildGameOver(GameUI* ui, Transform& canvas) {
  UIView* view = MakeView("GameOver_View", canvas, true);
  Transform& card = Card(view->transform(), {0, 60}, {880, 1000})->transform();
  ui->GameOver_View = view;
  Label("Title", card, {.position = {0, 370}, .size = {800, 130}}, "GAME OVER", 96, Color::white());
  Label("BestCaption", card, {.position = {0, 210}, .size = {600, 80}}, "BEST", 56, kGold);
  ui->GameOverView_label_highscore = Label("GameOverView_label_highscore", card, {.position = {0, 90}, .size = {700, 160}}, "0", 140);
  ui->GameOverView_MainMenu_btn = MakeButton("GameOverView_MainMenu_btn", card, {-205, -140}, {360, 170}, kButtonBlue,
                                             "ui/icon_home.png", "MENU");
  ui->GameOverView_Replay_btn = MakeButton("GameOverView_Replay_btn", card, {205, -140}, {360, 170}, kButtonGreen,
                                           "ui/icon_replay.png", "PLAY");
  // A bare rectangle around the gift button, so the whole offer can be switched on or off as one
  // object without touching the rest of the card.
  RectTransform* gift = Ui::CreateRect("GameOverView_reward_panel", card, {.position = {0, -350}, .size = {760, 170}});
  ui->GameOverView_reward_panel = &gift->gameObject();
  ui->GameOverView_reward_btn = MakeButton("GameOverView_reward_btn", *gift, {0, 0}, {760, 170}, kButtonOrange,
                                           "ui/gift_box.png", "FREE GIFT");
  // Selects replay, not the menu, when the panel opens.
  view->SelectedOnShow = &ui->GameOverView_Replay_btn->gameObject();
}

void BuildHighscore(GameUI* ui, Transform& canvas) {
  UIView* view = MakeView("Highscore_View", canvas, true);
  Transform& card = Card(view->transform(), {0, 0}, {880, 900})->transform();
  ui->Highscore_View = view;
  Label("Title", card, {.position = {0, 320}, .size = {800, 130}}, "NEW BEST!", 100, kGold);
  ui->HighscoreView_label_highscore = Label("HighscoreView_label_highscore", card, {.position = {0, 60}, .size = {800, 260}}, "0", 220);
  // The null icon leaves the caption centred.
  ui->HighscoreView_btn_ok = MakeButton("HighscoreView_btn_ok", card, {0, -290}, {420, 170}, kButtonGreen, nullptr, "OK");
}

void BuildReward(GameUI* ui, Transform& canvas) {
  UIView* view = MakeView("reward_view", canvas, true);
  // This view has no buttons either; it holds only pictures and text, placed straight on the view
  // without a card.
  view->IgnoreSelectableSearch = true;
  Transform& t = view->transform();
  ui->reward_view = view;
  Image* sun = Icon("RewardView_sunburts", t, {.position = {0, 120}, .size = {1000, 1000}}, "ui/sunburst.png",
                    Color{1, 0.9f, 0.5f, 0.8f});
  ui->RewardView_sunburts = &sun->gameObject();
  // Kept as a transform, while the sunburst and the prize panel are kept as objects. All three are
  // centred on the same point, 120 above the middle.
  ui->RewardView_animated_gift_box = &Icon("RewardView_animated_gift_box", t, {.position = {0, 120}, .size = {380, 380}},
                                           "ui/gift_box.png")->transform();
  // Groups the fish, the plus and the amount, so that the prize can appear or vanish as a whole.
  RectTransform* panel = Ui::CreateRect("RewardView_PanelReward", t, {.position = {0, 120}, .size = {700, 300}});
  ui->RewardView_PanelReward = &panel->gameObject();
  Icon("FishIcon", *panel, {.position = {-150, 0}, .size = {200, 200}}, "ui/fish_icon.png");
  Label("Plus", *panel, {.position = {0, 0}, .size = {100, 200}}, "+", 140, kGold);
  ui->RewardView_reward_text = Label("RewardView_reward_text", *panel, {.position = {150, 0}, .size = {240, 240}}, "0", 180, kGold);
}

}  // namespace

// The controller is only stored here, so it may still lack its other references, as it does when
// BuildGameScene calls this. The screens live on the canvas, and the returned component shares its
// object.
GameUI* BuildGameUI(GameSession* controller) {
  Canvas* canvas = Ui::CreateCanvas("GameUICanvas", kGameUICanvasOrder);
  auto* ui = canvas->gameObject().AddComponent<GameUI>();
  ui->controller = controller;
  Transform& root = canvas->transform();
  BuildHud(ui, root);
  BuildSaveMe(ui, root);
  BuildGameOver(ui, root);
  BuildHighscore(ui, root);
  BuildReward(ui, root);
  return ui;
}

}  // namespace game
