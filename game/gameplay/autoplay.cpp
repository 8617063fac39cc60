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
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/player.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_ui.h"
#include "game/uianimator/ui_view.h"

namespace game {

using namespace engine;

namespace {

// How the automatic player behaves (seconds, and chances per planet or per screen).
constexpr float kReactMin = 0.0f, kReactMax = 0.09f;  // after the guide shows a target
constexpr float kLateFireChance = 0.2f;          // fires anyway once the target has gone by
constexpr float kBlindChance = 0.06f;                 // fires without a target
constexpr float kStubbornChance = 0.05f;              // waits on the planet until it explodes
constexpr float kTapChance = 0.4f;                    // taps the screen instead of Space
constexpr float kScreenPauseMin = 0.4f, kScreenPauseMax = 1.6f;
constexpr float kAdChance = 0.3f;                     // asks for the ad on the save-me offer
constexpr float kGiftChance = 0.5f;                   // asks for the gift on game over
constexpr double kAdClosePause = 0.5;                 // real seconds between tries to close an ad

uint32_t gState = 0x9E3779B9u;

float Next01() {
  // xorshift32
  gState ^= gState << 13;
  gState ^= gState >> 17;
  gState ^= gState << 5;
  return static_cast<float>(gState >> 8) / 16777216.0f;
}
float Range(float a, float b) { return a + (b - a) * Next01(); }

// A full-screen ad pauses the app, so no component runs under it: a hook of the input stage
// closes it as a person would, pressing Enter every half second (a rewarded ad ignores it until
// its reward is earned). Only while an automatic player is in the scene.
Handle<Autoplay> gActive;

void InstallAdCloser() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // At the front: the ad's own input check in this stage sees the press in the same frame.
  auto& hooks = Loop::hooks().beginFrame;
  hooks.insert(hooks.begin(), [] {
    static double nextTry = 0;
    static bool held = false;
    if (held) {
      Input::InjectKey(SDLK_RETURN, false);
      held = false;
    }
    if (!gActive || !Application::isPaused) {
      nextTry = Time::unscaledTime + kAdClosePause;
      return;
    }
    if (Time::unscaledTime < nextTry) return;
    nextTry = Time::unscaledTime + kAdClosePause;
    Input::InjectKey(SDLK_RETURN, true);
    held = true;
  });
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
  gActive = this;
  InstallAdCloser();
  controller_ = FindObjectOfType<GameController>();
  player_ = FindObjectOfType<Player>();
  ui_ = FindObjectOfType<GameUI>();
}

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
  if (controller_->InGame) {
    lastPanel_ = -1;
    PlayStep(Time::deltaTime);
  } else {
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
  }
  if (stubborn_) return;
  // A person aims upwards: a planet below the hero may lie off the bottom of the screen.
  bool goodTarget = player_->guideOnTarget && player_->hit_points[1].y > player_->hit_points[0].y + 0.5f;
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
    // Walk the selection there with the arrows, as on a remote: along the longer way first.
    Vector3 d = target->transform().position() - selected->transform().position();
    if (std::fabs(d.x) > std::fabs(d.y))
      key = d.x < 0 ? SDLK_LEFT : SDLK_RIGHT;
    else
      key = d.y < 0 ? SDLK_DOWN : SDLK_UP;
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
