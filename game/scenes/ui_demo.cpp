/*
 * Builds a panel of four buttons and runs it with a UiDemo component. BuildUiDemoScene creates the
 * objects and fills the component's pointers, which its Start then uses unchecked. Start connects
 * the clicks, plays the intro sequence and sets the countdown ring going; Update keeps the status
 * line in step with the event system's selection and the last click. One index from 0 to 3 ties
 * together a button's name, grid cell, pointer and punch tween.
 */
#include "game/scenes/ui_demo.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/window.h"
#include "engine/render/texture.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_tweens.h"

namespace game {
namespace {

using namespace engine;

// Intro: the panel fades in while it grows from kIntroStartScale, then the title drops in.
constexpr float kIntroFadeSeconds = 0.4f;
constexpr float kIntroScaleSeconds = 0.5f;
constexpr float kIntroStartScale = 0.6f;
constexpr float kTitleDropSeconds = 0.3f;
constexpr float kTitleDropHeight = 120;  // canvas units
// Click punch of a button's scale.
constexpr float kPunchSeconds = 0.3f;
constexpr float kPunchAmount = 0.15f;
constexpr int kPunchVibrato = 6;
constexpr float kPunchElasticity = 0.5f;
// The countdown ring: seconds per turn.
constexpr float kRingSeconds = 5.0f;

const std::array<const char*, 4> kButtonNames = {"PLAY", "SKINS", "SOUND", "QUIT"};

// A white ring with soft edges (alpha 0 outside), made once for the countdown image.
std::shared_ptr<Sprite> RingSprite() {
  static std::shared_ptr<Sprite> sprite;
  // Without a renderer this returns null and caches nothing, so a later call tries again.
  if (sprite || !Window::renderer()) return sprite;
  constexpr int kSize = 128;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  auto* p = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Adding half a pixel measures from pixel centres; d is then 0 in the middle of the image
      // and 1 at the middle of an edge.
      float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
      float d = std::sqrt(dx * dx + dy * dy) / (kSize / 2.0f);
      // Alpha leaves 0 at d = 0.62, is full from 0.645 to 0.955 and is back to 0 at 0.98, since a
      // slope of 40 covers 0 to 1 in 0.025. At d = 0.63 it is 0.01 * 40 = 0.4.
      float a = std::clamp(std::min(d - 0.62f, 0.98f - d) * 40.0f, 0.0f, 1.0f);
      // The pitch is in bytes and may include padding, so it is divided by 4 to step rows in
      // 32-bit pixels. The colour stays white even where alpha is 0, which keeps dark fringes off
      // a filtered edge.
      p[y * (s->pitch / 4) + x] = (static_cast<uint32_t>(a * 255) << 24) | 0x00ffffffu;
    }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(Window::renderer(), s);
  // SDL has copied the pixels into the texture by now, so the surface can go whether or not that
  // worked.
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  sprite = Sprite::Create(Texture::Adopt(tex, kSize, kSize), Rect{0, 0, kSize, kSize});
  return sprite;
}

class UiDemo : public Component {
 public:
  RectTransform* panel = nullptr;
  CanvasGroup* panelGroup = nullptr;
  RectTransform* title = nullptr;
  Text* status = nullptr;
  Image* ring = nullptr;
  std::array<Button*, 4> buttons{};

  void Start() override {
    for (int i = 0; i < 4; ++i) buttons[i]->onClick.AddPersistentListener([this, i] { Clicked(i); });
    PlayIntro();
    UiTween::Fill(*ring, 0.0f, kRingSeconds).SetEase(Ease::Linear).SetLoops(-1).SetUpdate(true);
  }

  void Update() override {
    EventSystem* es = EventSystem::current();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    std::string line = std::string("Selected: ") + (sel ? sel->name() : "none");
    if (lastClick_ >= 0) line += std::string("   Clicked: ") + kButtonNames[lastClick_];
    if (line != status->text) status->text = line;  // a new texture only when the words change
  }

 private:
  void PlayIntro() {
    panelGroup->alpha = 0;
    panel->set_localScale({kIntroStartScale, kIntroStartScale, 1});
    // Home is read before the title is moved, or the builder's position would be lost. With home
    // at -150 the title starts at -30 and drops 120.
    Vector2 titleHome = title->anchoredPosition();
    title->set_anchoredPosition(titleHome + Vector2{0, kTitleDropHeight});
    Sequence intro = Sequence::Create();
    intro.Append(UiTween::Fade(*panelGroup, 1.0f, kIntroFadeSeconds).SetEase(Ease::Linear));
    // Joined, so it runs alongside the fade. The panel takes the longer of 0.4 and 0.5 s and the
    // title's 0.3 s follows, which ends the intro at 0.8 s.
    intro.Join(Tween::Scale(*panel, Vector3{1, 1, 1}, kIntroScaleSeconds).SetEase(Ease::OutBack));
    intro.Append(UiTween::AnchorMove(*title, titleHome, kTitleDropSeconds).SetEase(Ease::OutQuad));
    intro.SetTarget(this).SetUpdate(true).OnComplete([this] {
      Debug::Log("UI demo: panel shown");
      if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&buttons[0]->gameObject());
    });
  }

  void Clicked(int i) {
    lastClick_ = i;
    Debug::Log(std::string("UI demo: clicked ") + kButtonNames[i]);
    Transform& t = buttons[i]->transform();
    // The running punch is killed before a new one starts, so that a quick second click does not
    // begin from a half-stretched scale; the OnKill callback puts the scale back to 1.
    punches_[i].Kill();
    punches_[i] = Tween::PunchScale(t, {kPunchAmount, kPunchAmount, 0}, kPunchSeconds, kPunchVibrato, kPunchElasticity)
                      .SetUpdate(true)
                      .OnKill([&t] { t.set_localScale({1, 1, 1}); });
  }

  int lastClick_ = -1;
  std::array<Tween, 4> punches_{};
};

}  // namespace

void BuildUiDemoScene() {
  EventSystem* es = Ui::CreateEventSystem();
  Canvas* canvas = Ui::CreateCanvas("DemoCanvas", 10);
  Transform& root = canvas->transform();
  Ui::CreateImage("Background", root, {.stretch = true}, {.color = Color::FromBytes(18, 22, 48), .raycastTarget = false});

  Image* panelImage = Ui::CreateImage("Panel", root, {.position = {0, 40}, .size = {920, 1180}},
                                      {.sprite = "ui/panel.png", .color = Color::FromBytes(70, 90, 170)});
  auto* panel = static_cast<RectTransform*>(&panelImage->transform());
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();

  Text* title = Ui::CreateText("Title", *panel, {.anchor = {0.5f, 1}, .position = {0, -150}, .size = {800, 140}},
                               {.text = "UI DEMO", .fontSize = 96, .color = Color::FromBytes(255, 214, 90)});

  auto* demo = canvas->gameObject().AddComponent<UiDemo>();
  demo->panel = panel;
  demo->panelGroup = group;
  demo->title = static_cast<RectTransform*>(&title->transform());
  // Cells are 420 by 200 apart and buttons 380 by 160, which leaves 40 units between neighbours
  // both ways.
  const Vector2 cells[4] = {{-210, 190}, {210, 190}, {-210, -10}, {210, -10}};
  for (int i = 0; i < 4; ++i) {
    Button* b = Ui::CreateButton(kButtonNames[i], *panel, {.position = cells[i], .size = {380, 160}},
                                 {.label = kButtonNames[i], .fontSize = 56});
    b->colors.highlightedColor = Color{0.85f, 0.9f, 1.0f, 1};
    b->colors.selectedColor = Color{1.0f, 0.78f, 0.35f, 1};
    b->colors.pressedColor = Color{0.6f, 0.6f, 0.6f, 1};
    demo->buttons[i] = b;
  }
  es->firstSelectedGameObject = &demo->buttons[0]->gameObject();

  Image* ring = Ui::CreateImage("Ring", *panel, {.position = {0, -250}, .size = {180, 180}},
                                {.color = Color::FromBytes(120, 230, 160), .raycastTarget = false});
  // The sprite is white so that the image's own colour gives the tint; it is null when the ring
  // could not be made.
  ring->sprite = RingSprite();
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  demo->ring = ring;

  demo->status = Ui::CreateText("Status", *panel, {.anchor = {0.5f, 0}, .position = {0, 110}, .size = {860, 90}},
                                {.text = "", .fontSize = 44, .color = Color{1, 1, 1, 0.9f}});
}

}  // namespace game
