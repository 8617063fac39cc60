#include "game/scenes/splash_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/scenes/screen_kit.h"
#include "game/screens/splash.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::uianimator::runtime::OnStart;
using vesk::games::uianimator::runtime::UIView;

// Panel animations (seconds).
constexpr float kPrivacyShowFadeSeconds = 0.3f;
constexpr float kPrivacyHideFadeSeconds = 0.25f;
constexpr float kLogoShowFadeSeconds = 0.3f;
constexpr float kLogoShowScaleSeconds = 0.35f;
constexpr float kLogoStartScale = 0.8f;

const Color kTitleColor = Color::FromBytes(255, 214, 90);

// The largest images the splash draws in its first frame (its sky through CreateScreenCanvas, the
// privacy panel and the logo): together about ten milliseconds of decoding.
constexpr const char* kPrefetchedImages[] = {"sprites/background.png", "ui/logo.png", "ui/panel_tall.png"};
const Color kBodyColor = Color{1, 1, 1, 0.92f};
const Color kLinkFill = Color::FromBytes(44, 56, 128);
const Color kLinkText = Color::FromBytes(170, 200, 255);

// A button with an icon in its middle (the age buttons).
Button* IconButton(const std::string& name, Transform& parent, Vector2 position, const std::string& icon) {
  Button* b = CreateReticleButton(name, parent, {.position = position, .size = {170, 150}}, {});
  Ui::CreateImage("Icon", b->transform(), {.size = {96, 96}}, {.sprite = icon, .raycastTarget = false});
  return b;
}

Button* TextButton(const std::string& name, Transform& parent, Vector2 position, Vector2 size, UiButtonDef def) {
  return CreateReticleButton(name, parent, {.position = position, .size = size}, def);
}

// The two document links: dark insets with light text.
UiButtonDef Link(const std::string& label) {
  return {.sprite = "ui/panel.png", .color = kLinkFill, .label = label, .fontSize = 46, .labelColor = kLinkText};
}

}  // namespace

void BuildSplashScene() {
  Canvas* canvas = CreateScreenCanvas("SplashCanvas");
  Transform& root = canvas->transform();
  auto* splash = canvas->gameObject().AddComponent<Splash>();

  // The privacy panel.
  Image* privacyImage = Ui::CreateImage("PrivacyPanel", root, {.position = {0, -20}, .size = {940, 1480}},
                                        {.sprite = "ui/panel_tall.png"});
  // The splash shows and hides its panels itself.
  UIView* privacy = AddPanelView(privacyImage->gameObject(), OnStart::DoNothing);
  privacy->ShowFade = {.Enable = true, .Duration = kPrivacyShowFadeSeconds, .FadeEnd = 1};
  privacy->HideFade = {.Enable = true, .Duration = kPrivacyHideFadeSeconds, .FadeEnd = 0};
  Transform& panel = privacy->transform();
  // Made first: the panel's first control is the one selected when it shows, so Enter agrees.
  splash->btn_Agree = TextButton("Agree", panel, {0, -540}, {620, 180}, {.label = "AGREE", .fontSize = 72});
  Ui::CreateImage("Logo", panel, {.position = {0, 560}, .size = {560, 280}}, {.sprite = "ui/logo.png", .raycastTarget = false});
  Ui::CreateText("Title", panel, {.position = {0, 360}, .size = {860, 100}},
                 {.text = "Before you play", .fontSize = 68, .color = kTitleColor});
  Ui::CreateText("Why", panel, {.position = {0, 215}, .size = {860, 170}},
                 {.text = "Ads keep Orbit Cat free.\nTell us your age so we show\nads that are right for you.",
                  .fontSize = 42, .color = kBodyColor});
  splash->btn_age_decrement = IconButton("AgeDecrement", panel, {-310, 10}, "ui/icon_minus.png");
  splash->label_age = Ui::CreateText("AgeLabel", panel, {.position = {0, 10}, .size = {420, 140}},
                                     {.text = "Age: ", .fontSize = 76});
  splash->btn_age_increment = IconButton("AgeIncrement", panel, {310, 10}, "ui/icon_plus.png");
  splash->btn_Privacy = TextButton("PrivacyPolicy", panel, {0, -190}, {600, 120}, Link("Privacy Policy"));
  // The terms link is bound here; the splash itself binds only the privacy link.
  Button* terms = TextButton("TermsOfService", panel, {0, -340}, {600, 120}, Link("Terms of Service"));
  terms->onClick.AddPersistentListener([splash] { splash->OnClickTermsOfService(); });
  privacy->SelectedOnShow = &splash->btn_Agree->gameObject();
  splash->Privacy_View = privacy;

  // The logo panel, shown for a moment after agreeing.
  RectTransform* logoRect = Ui::CreateRect("LogoPanel", root, {.stretch = true});
  UIView* logo = AddPanelView(logoRect->gameObject(), OnStart::DoNothing);
  logo->ShowFade = {.Enable = true, .Duration = kLogoShowFadeSeconds, .FadeEnd = 1};
  logo->ShowScale = {.Enable = true, .Duration = kLogoShowScaleSeconds, .StartScale = {kLogoStartScale, kLogoStartScale},
                     .EndScale = {1, 1}};
  Ui::CreateImage("Logo", *logoRect, {.position = {0, 180}, .size = {960, 480}},
                  {.sprite = "ui/logo.png", .raycastTarget = false});
  Ui::CreateImage("Cat", *logoRect, {.position = {0, -300}, .size = {360, 360}},
                  {.sprite = "sprites/cat_ginger.png", .raycastTarget = false});
  splash->Logo_View = logo;
}

void PrefetchSplashImages() {
  for (const char* path : kPrefetchedImages) Texture::Load(path);  // cached: the builder gets these
  for (const char* path : kPrefetchedImages)
    if (auto texture = Texture::Load(path)) texture->PrepareUpload();
}

}  // namespace game
