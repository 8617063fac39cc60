#include "game/gameplay/autoplay.h"

#include <SDL_keycode.h>

#include <algorithm>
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
#include "engine/platform/process_memory.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/common/log.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_ui.h"
#include "game/screens/main_menu.h"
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
// The soak player's habits (--autoplay-soak).
constexpr int kSoakLandingsMin = 2, kSoakLandingsMax = 5;  // landings a life may have
constexpr float kSoakIdleChance = 0.25f;                   // throws a life by idling, else by a blind shot
constexpr float kSoakMenuChance = 0.2f;                    // takes MENU with nothing to buy
constexpr float kSoakPayChance = 0.35f;                    // pays a continue with coins when it can
constexpr float kSoakAdChance = 0.4f;                      // else asks for the ad

// Every skin has been bought (seen in the shop): the soak player stops going there to buy.
bool gShopSoldOut = false;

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

bool Autoplay::Soak() { return CommandLine::Has("--autoplay-soak"); }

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
  menu_ = FindObjectOfType<MainMenu>();
  if (menu_ && Soak()) Log::Info("Soak player in the menu");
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
  // Hands off while a fade covers the screen: nobody plays what they cannot see.
  if (vesk::games::transitionkit::TransitionKit::Get && vesk::games::transitionkit::TransitionKit::Get->IsWorking()) return;
  if (menu_) {
    MenuStep(dt);
    return;
  }
  if (!controller_ || !player_) return;
  if (controller_->InGame) {
    lastPanel_ = -1;
    giftTaken_ = false;
    memoryLogged_ = false;
    PlayStep(Time::deltaTime);
  } else {
    planned_ = false;  // a continue puts the hero on a new planet: decide afresh there
    waitLeft_ = -1;
    landingsLeft_ = -1;  // and a continue is a new life
    throwing_ = false;
    ScreenStep(dt);
  }
}

void Autoplay::PlayStep(float dt) {
  if (!player_->is_player_on_planet()) {
    planned_ = false;
    waitLeft_ = -1;
    return;
  }
  if (Soak()) {
    if (landingsLeft_ < 0) {
      landingsBase_ = player_->arrive_planet_counter;
      landingsLeft_ = kSoakLandingsMin + static_cast<int>(Next01() * (kSoakLandingsMax - kSoakLandingsMin + 1));
    }
    if (!throwing_ && player_->arrive_planet_counter - landingsBase_ >= landingsLeft_) {
      throwing_ = true;
      planned_ = false;
    }
  }
  if (throwing_) {
    // Throwing the life away: idle until the planet explodes, or fire while nothing is in the line.
    if (!planned_) {
      planned_ = true;
      stubborn_ = Next01() < kSoakIdleChance;
    }
    bool lined = player_->guideOnTarget || ObstacleAhead();
    if (!stubborn_ && !lined) Fire();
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
    // Walk the selection there with the arrows, as on a remote; when an arrow led nowhere, the
    // other direction towards the target next.
    Vector3 from = selected ? selected->transform().position() : Vector3{};
    Vector3 to = target->transform().position();
    float dx = to.x - from.x, dy = to.y - from.y;
    otherAxis_ = selected == walkedFrom_ && !otherAxis_;
    bool horizontal = std::fabs(dx) > std::fabs(dy);
    if (otherAxis_ && std::fabs(horizontal ? dy : dx) > 1e-3f) horizontal = !horizontal;
    if (horizontal) {
      key = dx < 0 ? SDLK_LEFT : SDLK_RIGHT;
    } else {
      key = dy < 0 ? SDLK_DOWN : SDLK_UP;
    }
    walkedFrom_ = selected;
  } else {
    walkedFrom_ = nullptr;
    otherAxis_ = false;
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
  if ((panel == 2 || panel == 3) && Soak() && !memoryLogged_) {
    memoryLogged_ = true;
    const MemoryUse m = ProcessMemory::Now();
    Log::Info([m] {
      return "Soak memory at game over: resident " + std::to_string(m.residentKb) + " KB (anonymous " +
             std::to_string(m.anonymousKb) + " + file-backed " + std::to_string(m.fileKb) + "), heap in use " +
             std::to_string(m.heapInUseKb) + " KB";
    });
  }
  if (panel != lastPanel_) {
    lastPanel_ = panel;
    screenDelay_ = Range(kScreenPauseMin, kScreenPauseMax);
    panelChoice_ = 0;
    if (panel == 1) {
      SaveData* save = SaveManager::Instance ? SaveManager::Instance->CurrentSave.get() : nullptr;
      bool canPay = save && save->coins > ui_->continue_cost;
      // The soak player keeps the price of a skin for the shop while one is left to buy.
      if (canPay && Soak() && !gShopSoldOut) canPay = save->coins - ui_->continue_cost >= MainMenu::kSkinPrice;
      float r = Next01();
      // The soak player pays with coins less often and asks for the ad more.
      float pay = Soak() ? kSoakPayChance : 0.75f, ad = Soak() ? kSoakPayChance + kSoakAdChance : kAdChance + 0.25f;
      panelChoice_ = (canPay && r < pay) ? 1 : (r < ad ? 2 : 0);
    }
    if (panel == 3 && Soak()) {
      // The gift whenever it is offered (once per game over), then the menu or a replay.
      panelChoice_ = giftTaken_ ? (WantsMenu() ? 5 : 4) : 3;
    } else if (panel == 3) {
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
      if (panelChoice_ == 3 && !(ui_->GameOverView_reward_btn && ui_->GameOverView_reward_btn->gameObject().activeInHierarchy())) {
        giftTaken_ = true;
        panelChoice_ = Soak() && WantsMenu() ? 5 : 4;
      }
      if (panelChoice_ == 3) {
        if (PressButton(ui_->GameOverView_reward_btn)) {
          giftTaken_ = true;
          panelChoice_ = 4;
        }
      } else if (panelChoice_ == 5) {
        PressButton(ui_->GameOverView_MainMenu_btn);
      } else {
        PressButton(ui_->GameOverView_Replay_btn);
      }
      break;
    default:
      break;
  }
}

bool Autoplay::WantsMenu() const {
  SaveData* save = SaveManager::Instance ? SaveManager::Instance->CurrentSave.get() : nullptr;
  if (save && save->coins >= MainMenu::kSkinPrice && !gShopSoldOut) return true;
  return Next01() < kSoakMenuChance;
}

void Autoplay::MenuStep(float dt) {
  using vesk::games::uianimator::runtime::UIView;
  using vesk::games::uianimator::runtime::VisibilityState;
  if (!Soak()) return;
  auto shown = [](UIView* v) {
    return v && v->gameObject().activeInHierarchy() && v->VisibilityState == VisibilityState::Visible;
  };
  // 5 the main panel, 6 the shop, 7 the quit question.
  int panel = shown(menu_->skins_view) ? 6 : shown(menu_->quit_game_view) ? 7 : shown(menu_->Main_menu_view) ? 5 : 0;
  if (panel != lastPanel_) {
    lastPanel_ = panel;
    screenDelay_ = Range(kScreenPauseMin, kScreenPauseMax);
  }
  screenDelay_ -= dt;
  if (screenDelay_ > 0) return;
  screenDelay_ = 0.25f;
  SaveManager* saves = SaveManager::Instance.get();
  if (!saves || !saves->CurrentSave) return;
  switch (panel) {
    case 5:
      PressButton(shopDone_ ? menu_->main_menu_start_button : menu_->main_menu_skin_button);
      break;
    case 6: {
      // Browse to a locked skin and buy it while the coins allow, then to an owned one and wear it.
      shopDone_ = true;
      const auto& skins = menu_->skin_names;
      bool anyLocked = std::any_of(skins.begin(), skins.end(),
                                   [saves](const std::string& skin) { return !saves->IsSkinUnlocked(skin); });
      gShopSoldOut = !anyLocked;
      bool canBuy = anyLocked && saves->CurrentSave->coins >= MainMenu::kSkinPrice;
      bool owned = saves->IsSkinUnlocked(menu_->shownSkin);
      PressButton(owned == canBuy ? menu_->skin_view_next_butn : menu_->skin_view_select_btn);
      break;
    }
    case 7:
      PressButton(menu_->quit_menu_close_view_btn);
      break;
    default:
      break;
  }
}

}  // namespace game
