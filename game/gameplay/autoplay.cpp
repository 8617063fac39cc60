#include "game/gameplay/autoplay.h"

#include <SDL_keycode.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_ui.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/ui_view.h"
#include "sdk/admediation/house_ad_overlay.h"

namespace game {

using namespace engine;

namespace {

// How the automatic player behaves (seconds, and chances per planet or per screen).
constexpr float kReactMin = 0.0f, kReactMax = 0.09f;  // after the guide shows a target
constexpr float kLateFireChance = 0.08f;         // fires anyway once the target has gone by
constexpr float kBlindChance = 0.02f;                 // fires without a target
constexpr float kStubbornChance = 0.01f;              // waits on the planet until it explodes
constexpr float kRecklessChance = 0.15f;              // takes an obstacle in the line for a target
constexpr float kTapChance = 0.4f;                    // taps the screen instead of Space
constexpr float kScreenPauseMin = 0.4f, kScreenPauseMax = 1.6f;
constexpr float kAdChance = 0.3f;                     // asks for the ad on the save-me offer
constexpr float kGiftChance = 0.5f;                   // asks for the gift on game over
constexpr float kAdCloseMin = 0.3f, kAdCloseMax = 1.2f; // looks at a closable ad before closing it

uint32_t gState = 0x9E3779B9u;

float Next01() {
  // xorshift32
  gState ^= gState << 13;
  gState ^= gState >> 17;
  gState ^= gState << 5;
  return static_cast<float>(gState >> 8) / 16777216.0f;
}
float Range(float a, float b) { return a + (b - a) * Next01(); }

// A full-screen ad pauses the app, so no component runs under it: the hands that close it live in
// a frame hook that runs before the ad reads its input, for as long as the process lives.
struct AdHands {
  bool installed = false;
  bool active = false;       // an automatic player is in the scene
  bool keyHeld = false;      // Enter went down last frame
  float closeIn = -1;        // real seconds until Enter on a closable ad; negative: none planned
};

AdHands& Hands() {
  static AdHands h;
  return h;
}

void AdHandsStep() {
  using sdk::admediation::HouseAdOverlay;
  AdHands& h = Hands();
  if (h.keyHeld) {
    Input::InjectKey(SDLK_RETURN, false);
    h.keyHeld = false;
  }
  if (!h.active || !HouseAdOverlay::IsShowing() || !HouseAdOverlay::Closable()) {
    h.closeIn = -1;
    return;
  }
  if (h.closeIn < 0) h.closeIn = Range(kAdCloseMin, kAdCloseMax);
  h.closeIn -= Time::unscaledDeltaTime;
  if (h.closeIn > 0) return;
  h.closeIn = -1;
  Input::InjectKey(SDLK_RETURN, true);
  h.keyHeld = true;
}

}  // namespace

void Autoplay::Seed(uint32_t seed) {
  gState = seed * 2654435761u + 0x9E3779B9u;
  if (gState == 0) gState = 1;
}

void Autoplay::Start() {
  static bool seeded = false;
  if (!seeded) {
    seeded = true;
    char* end = nullptr;
    std::string seed = CommandLine::Value("--seed").value_or("1");
    Seed(static_cast<uint32_t>(std::strtoul(seed.c_str(), &end, 10)));
  }
  AdHands& hands = Hands();
  hands.active = true;
  if (!hands.installed) {
    hands.installed = true;
    auto& hooks = Loop::hooks().beginFrame;
    hooks.insert(hooks.begin(), AdHandsStep);
  }
  controller_ = FindObjectOfType<GameController>();
  player_ = FindObjectOfType<Player>();
  ui_ = FindObjectOfType<GameUI>();
}

void Autoplay::OnDestroy() { Hands().active = false; }

void Autoplay::ReleaseHeld() {
  if (held_ == Press::Key) Input::InjectKey(SDLK_SPACE, false);
  if (held_ == Press::Tap) Input::InjectPointer({270, 300}, false);
  held_ = Press::None;
  if (heldKey_ != 0) Input::InjectKey(heldKey_, false);
  heldKey_ = 0;
}

void Autoplay::Fire() {
  if (Next01() < kTapChance) {
    // Over the upper field, clear of the HUD and the buttons.
    Input::InjectPointer({Range(120, 420), Range(260, 420)}, true);
    held_ = Press::Tap;
  } else {
    Input::InjectKey(SDLK_SPACE, true);
    held_ = Press::Key;
  }
}

void Autoplay::Update() {
  ReleaseHeld();
  float dt = Time::unscaledDeltaTime;
  if (!controller_ || !player_) return;
  // Hands off while a fade covers the screen: nobody plays what they cannot see.
  if (vesk::games::transitionkit::TransitionKit::Get && vesk::games::transitionkit::TransitionKit::Get->IsWorking()) return;
  if (controller_->InGame) {
    lastPanel_ = -1;
    PlayStep(Time::deltaTime);
  } else {
    planned_ = false;  // a continue puts the hero on a new planet: decide afresh there
    waitLeft_ = -1;
    ScreenStep(dt);
  }
}

void Autoplay::PlayStep(float dt) {
  if (!player_->is_player_on_planet()) {
    planned_ = false;
    waitLeft_ = -1;
    return;
  }
  if (!planned_) {
    planned_ = true;
    stubborn_ = Next01() < kStubbornChance;
    blind_ = Next01() < kBlindChance;
    waitLeft_ = blind_ ? Range(0.2f, 1.2f) : -1;
    reckless_ = Next01() < kRecklessChance;
  }
  if (stubborn_) return;
  // A person aims upwards: a planet below the hero may lie off the bottom of the screen.
  bool goodTarget = player_->guideOnTarget && player_->hit_points[1].y > player_->hit_points[0].y + 0.5f;
  if (reckless_ && !goodTarget) goodTarget = ObstacleAhead();
  if (waitLeft_ < 0 && goodTarget) {
    waitLeft_ = Range(kReactMin, kReactMax);
    blind_ = false;
  }
  if (waitLeft_ < 0) return;
  waitLeft_ -= dt;
  if (waitLeft_ > 0) return;
  waitLeft_ = -1;
  // A late hand: the target has gone by, wait for the next pass (unless firing blind).
  if (blind_ || goodTarget || Next01() < kLateFireChance) Fire();
}

bool Autoplay::ObstacleAhead() const {
  Vector3 pos = player_->transform().position(), up = player_->transform().up();
  RaycastHit2D hit = Physics2D::Raycast({pos.x, pos.y}, {up.x, up.y}, player_->rayHelperDistance,
                                        LayerMask::GetMask({kObstaclesLayerName}));
  return static_cast<bool>(hit) && hit.point.y > pos.y + 0.5f;
}

bool Autoplay::PressButton(Button* target) {
  EventSystem* es = EventSystem::current();
  if (!target || !es || !target->gameObject().activeInHierarchy()) return false;
  GameObject* selected = es->currentSelectedGameObject();
  SDL_Keycode key = SDLK_RETURN;
  if (!selected) {
    // Nothing has the focus yet: select through the event system, as a remote's first press does.
    es->SetSelectedGameObject(&target->gameObject());
    return false;
  }
  if (selected != &target->gameObject()) {
    // Walk the selection there with the arrows, as on a remote.
    Vector3 from = selected ? selected->transform().position() : Vector3{};
    Vector3 to = target->transform().position();
    float dx = to.x - from.x, dy = to.y - from.y;
    if (std::fabs(dx) > std::fabs(dy)) {
      key = dx < 0 ? SDLK_LEFT : SDLK_RIGHT;
    } else {
      key = dy < 0 ? SDLK_DOWN : SDLK_UP;
    }
  }
  Input::InjectKey(key, true);
  heldKey_ = key;
  return key == SDLK_RETURN;
}

int Autoplay::CurrentPanel() const {
  using vesk::games::uianimator::runtime::UIView;
  using vesk::games::uianimator::runtime::VisibilityState;
  auto up = [](UIView* v) {
    return v && v->gameObject().activeInHierarchy() &&
           (v->VisibilityState == VisibilityState::Visible || v->VisibilityState == VisibilityState::Showing);
  };
  if (up(ui_->reward_view)) return 4;
  if (up(ui_->Highscore_View)) return 2;
  if (up(ui_->GameOver_View)) return 3;
  if (up(ui_->SaveMe_View)) return 1;
  return 0;
}

void Autoplay::ScreenStep(float dt) {
  if (!ui_) return;
  int panel = CurrentPanel();
  if (panel != lastPanel_) {
    lastPanel_ = panel;
    screenDelay_ = Range(kScreenPauseMin, kScreenPauseMax);
    panelChoice_ = 0;
    if (panel == 1) {
      SaveData* save = SaveManager::Instance ? SaveManager::Instance->CurrentSave.get() : nullptr;
      bool canPay = save && save->coins > ui_->continue_cost;
      float r = Next01();
      panelChoice_ = (canPay && r < 0.75f) ? 1 : (r < kAdChance + 0.25f ? 2 : 0);
    }
    if (panel == 3) {
      panelChoice_ = Next01() < kGiftChance ? 3 : 4;
    }
  }
  screenDelay_ -= dt;
  if (screenDelay_ > 0) return;
  screenDelay_ = 0.25f;  // one step every quarter second once decided
  switch (panel) {
    case 1:
      if (panelChoice_ == 1) PressButton(ui_->SaveMeView_button_pay_btn);
      if (panelChoice_ == 2 && PressButton(ui_->SaveMeView_button_Ads_btn)) panelChoice_ = 0;
      break;
    case 2:
      if (ui_->HighscoreView_btn_ok && ui_->HighscoreView_btn_ok->gameObject().activeInHierarchy())
        PressButton(ui_->HighscoreView_btn_ok);
      break;
    case 3:
      // The gift is offered only while a rewarded ad is ready (its panel hidden otherwise).
      if (panelChoice_ == 3 && !(ui_->GameOverView_reward_btn && ui_->GameOverView_reward_btn->gameObject().activeInHierarchy()))
        panelChoice_ = 4;
      if (panelChoice_ == 3) {
        if (PressButton(ui_->GameOverView_reward_btn)) panelChoice_ = 4;
      } else {
        PressButton(ui_->GameOverView_Replay_btn);
      }
      break;
    default:
      break;
  }
}

}  // namespace game
