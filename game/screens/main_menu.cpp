/*
 * Runs the main menu: start, sound and quit buttons, a blinking mascot and a shop that dresses the
 * mascot. Opening binds the buttons, then waits for the end of the frame before it reads the save
 * record; Update runs the blink timer and the back key. The shop keeps two skins apart: shownSkin
 * is what the mascot has on while the player browses, and the record's current_skin is the one
 * worn. Closing the shop dresses the mascot from the record again, so browsing alone changes
 * nothing stored.
 */
#include "game/screens/main_menu.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/app_info.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/log.h"
#include "game/persistence/save_manager.h"
#include "game/screens/music_manager.h"
#include "game/screens/settings.h"
#include "game/services/vesk_android.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/ui_view.h"

#ifndef ORBITCAT_CREDITS_YEARS
// A build may define its own value. It must be a quoted string, because CreditsLine joins it to
// the literals beside it at compile time.
#define ORBITCAT_CREDITS_YEARS "2025-2026"
#endif

namespace game {

using engine::Color;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::uianimator::runtime::VisibilityState;

namespace {
// The save manager must exist and have a save loaded before the first call, as neither pointer is
// checked.
SaveData& Record() { return *SaveManager::Instance->CurrentSave; }
}  // namespace

std::string MainMenu::CreditsLine() {
  return "\xC2\xA9 " ORBITCAT_CREDITS_YEARS " " + engine::AppInfo::companyName() + "  \xC2\xB7  v" +
         engine::AppInfo::version();
}

void MainMenu::Start() { StartCoroutine(Opening()); }

engine::Routine MainMenu::Opening() {
  main_menu_start_button->onClick.AddListener([this] { OnStartGame(); });
  main_menu_back_button->onClick.AddListener([this] { main_menu_click_back_btn(); });
  main_menu_sound_button->onClick.AddListener([this] { OnClick_sound_settings(); });
  main_menu_skin_button->onClick.AddListener([this] { OnClick_Skins(); });
  quit_menu_quit_game_btn->onClick.AddListener([this] { quit_game_menu_kill_game(); });
  quit_menu_close_view_btn->onClick.AddListener([this] { quit_game_view_close(); });
  skin_view_next_butn->onClick.AddListener([this] { skin_view_on_click_next(); });
  skin_view_prev_butn->onClick.AddListener([this] { skin_view_on_click_prev(); });
  skin_view_select_btn->onClick.AddListener([this] { skin_view_on_select(); });
  if (skin_view_back_btn) skin_view_back_btn->onClick.AddListener([this] { skin_view_close(); });

  skins_view->Hide(true);
  quit_game_view->Hide(true);
  Main_menu_view->Show(false);

  if (label_credits) label_credits->text = CreditsLine();

  ResetBlinkTimer();

  skin_names.clear();
  // The base skin is left out of the list, so browsing can't land on it.
  for (const std::string& name : skeletonAnimation->skeletonData().SkinNames())
    if (name != kBaseSkinName) skin_names.push_back(name);

  // The steps below use the save record, the settings and the music player; the wait gives objects
  // starting in this same frame time to set them up.
  co_await engine::WaitForEndOfFrame{};

  SetActiveSkin();
  setup_sound_button();
  // The player is missing when its template is: the menu then runs silent.
  if (MusicManager::instance) MusicManager::instance->PlayMenuMusic();

  label_best_score->text = std::to_string(Record().highScore);
  label_fish_coins->text = std::to_string(Record().coins);

  // The resting place to which ShakeSelectButton returns the button, so it has to be taken before
  // the first shake.
  skin_view_select_btn_original_pos = skin_view_select_btn->transform().localPosition();
}

void MainMenu::Update() {
  // The timer stands still while a blink plays; the blink's completion draws the next wait.
  if (!isBlinking) {
    blinkTimer -= engine::Time::deltaTime;
    if (blinkTimer <= 0) PlayBlink();
  }
  if (engine::Input::GetCancelDown()) OnBack();
}

// ---- the mascot ----

void MainMenu::DressMascot(const std::string& skin) {
  shownSkin = skin;
  skeletonAnimation->SetSkin(skin);
  // Resetting the slots clears attachments left from the previous skin, and Apply then poses the
  // running animation again over the setup pose.
  skeletonAnimation->SetSlotsToSetupPose();
  skeletonAnimation->Apply();
}

// A record may come from a build that saved a browsed, locked skin as worn: it falls back to an
// owned one (the default skin when none is owned), so current_skin only names owned skins.
void MainMenu::SetActiveSkin() {
  SaveManager& saves = *SaveManager::Instance;
  // A reference into the record, not a copy, so clearing or replacing the worn skin shows in the
  // tests below. An unowned skin with an empty unlocked list is cleared first and then replaced by
  // the default.
  std::string& current = Record().current_skin;
  if (!current.empty() && !saves.IsSkinUnlocked(current)) {
    engine::Debug::LogWarning("Worn skin " + current + " is not owned; wearing an owned skin instead.");
    current.clear();
    if (!Record().unlockedSkins.empty()) saves.SetCurrentSkin(Record().unlockedSkins.front());
  }
  if (current.empty()) {
    current = kDefaultSkin;
    saves.UnlockSkin(kDefaultSkin);
    saves.SetCurrentSkin(kDefaultSkin);
  }
  DressMascot(current);
}

// Idle goes on the same track as the blink, so this call also takes the mascot out of a finished
// blink.
void MainMenu::ResetBlinkTimer() {
  blinkTimer = engine::Random::Range(minBlinkTime, maxBlinkTime);
  skeletonAnimation->SetAnimation(kBlinkTrack, kIdleAnimationName, true);
}

void MainMenu::PlayBlink() {
  // Set first because the timer is still at or below zero; without it Update would restart the
  // blink every frame.
  isBlinking = true;
  skeletonAnimation->SetAnimation(kBlinkTrack, blinkAnimationName, false)->Complete.AddListener([this] {
    isBlinking = false;
    ResetBlinkTimer();
  });
}

// ---- sound ----

void MainMenu::OnClick_sound_settings() {
  if (!Settings::Instance) return;
  PersistentInt& sound = Settings::Instance->sound_enable;
  // Only 1 counts as on, so from any other stored value the first click turns the sound on.
  if (sound.Value() == 1) {
    sound.SetValue(0);
    if (MusicManager::instance) MusicManager::instance->StopMusic();
  } else {
    sound.SetValue(1);
    if (MusicManager::instance) MusicManager::instance->PlayMenuMusic();
  }
  setup_sound_button();
}

void MainMenu::setup_sound_button() {
  auto* image = main_menu_sound_button->GetComponent<engine::Image>();
  if (image) image->sprite = Settings::SoundOn() ? SoundEnable_Sprite : SoundDisable_Sprite;
}

// ---- panels ----

bool MainMenu::Visible(const UIView* view) { return view && view->VisibilityState == VisibilityState::Visible; }

void MainMenu::OnStartGame() {
  // Checked before the fade starts, so the menu stays up when there is no scene to go to.
  if (!engine::SceneManager::IsRegistered(kGameScene)) {
    engine::Debug::LogWarning("The game scene is not in this build; the start button does nothing.");
    return;
  }
  if (TransitionKit::Get) TransitionKit::Get->FadeScene(kGameScene, kFadeSeconds, Color::black());
}

void MainMenu::main_menu_click_back_btn() {
  Main_menu_view->Hide(false);
  quit_game_view->Show(false);
}

void MainMenu::quit_game_view_close() {
  quit_game_view->Hide(false);
  Main_menu_view->Show(false);
}

void MainMenu::quit_game_menu_kill_game() {
  TransitionKit* kit = TransitionKit::Get.get();
  if (!kit) {
    engine::Application::Quit();
    return;
  }
  // A second click during the fade is dropped and adds no second quit listener.
  if (kit->IsWorking()) return;
  kit->BeforeSceneLoad.AddListener([] { engine::Application::Quit(); });
  kit->FadeScene(-1, kFadeSeconds, Color::black());
}

void MainMenu::OnBack() {
  // The back key is ignored during a fade. Otherwise one press makes one step: out of the shop,
  // out of the quit panel, or from the main menu to the quit panel.
  if (TransitionKit::Get && TransitionKit::Get->IsWorking()) return;
  if (Visible(skins_view)) skin_view_close();
  else if (Visible(quit_game_view)) quit_game_view_close();
  else if (Visible(Main_menu_view)) main_menu_click_back_btn();
}

// ---- the skin shop ----

void MainMenu::OnClick_Skins() {
  // The caption, price and mascot are set before the view appears, so no stale skin shows.
  UpdateSkinView(shownSkin);
  ShowBalance();
  Main_menu_view->Hide(false);
  skins_view->Show(false);
}

// Writes the shop's label and the menu's together, so the menu is already right when the player
// returns after buying.
void MainMenu::ShowBalance() {
  std::string coins = std::to_string(Record().coins);
  skin_shop_label_fish_coin->text = coins;
  label_fish_coins->text = coins;
}

// The mascot puts on locked skins as well, as a preview; the record is not touched. A locked skin
// shows its price and the fish icon on the button, an owned one the select caption.
void MainMenu::UpdateSkinView(const std::string& skin_name) {
  DressMascot(skin_name);
  label_skin_name->text = skin_name;
  bool owned = SaveManager::Instance->IsSkinUnlocked(skin_name);
  label_btn->text = owned ? kSelectCaption : std::to_string(kSkinPrice);
  skin_view_fish_icon->gameObject().SetActive(!owned);
}

void MainMenu::Browse(int step) {
  int n = static_cast<int>(skin_names.size());
  if (n == 0) return;
  auto it = std::find(skin_names.begin(), skin_names.end(), shownSkin);
  int i = it == skin_names.end() ? -1 : static_cast<int>(it - skin_names.begin());
  // The remainder can be negative in C++, so n is added before the second one. With five skins,
  // next from index 4 gives 5 % 5 = 0; a skin outside the list counts as -1, so next gives the
  // first.
  UpdateSkinView(skin_names[static_cast<size_t>(((i + step) % n + n) % n)]);
}

void MainMenu::skin_view_on_click_next() { Browse(1); }

// From a skin outside the list this lands on the second-to-last, as (i + n - 1) mod n with i = -1.
void MainMenu::skin_view_on_click_prev() {
  int n = static_cast<int>(skin_names.size());
  // Going forward n - 1 places is one place back: with five skins, index 0 moves to 4. For an
  // empty list the step is -1, but Browse returns before dividing.
  Browse(n - 1);
}

void MainMenu::skin_view_on_select() {
  SaveManager& saves = *SaveManager::Instance;
  const std::string skin = shownSkin;
  // An owned skin is put on and the shop closes. A locked one is either refused with a toast and a
  // shake or bought and worn, and then the shop stays open.
  if (saves.IsSkinUnlocked(skin)) {
    saves.SetCurrentSkin(skin);
    skins_view->Hide(false);
    Main_menu_view->Show(false);
  } else if (Record().coins < kSkinPrice) {
    VeskAndroid::ShowToast(kNotEnoughCoinsToast, true);
    ShakeSelectButton();
  } else {
    Log::Info([&] { return "Bought skin " + skin + " for " + std::to_string(kSkinPrice) + " fish coins"; });
    // Exactly the price is enough here and leaves 0. The save comes after the payment, the unlock
    // and the change of skin, so it holds all three together.
    Record().coins -= kSkinPrice;
    saves.UnlockSkin(skin);
    saves.SetCurrentSkin(skin);
    saves.SaveData_device();
    ShowBalance();
  }
}

void MainMenu::skin_view_close() {
  // Browsing may have left a locked skin on the mascot, so the worn one is put back before the
  // menu returns.
  DressMascot(Record().current_skin);
  skins_view->Hide(false);
  Main_menu_view->Show(false);
}

void MainMenu::ShakeSelectButton() {
  engine::Transform* t = &skin_view_select_btn->transform();
  // Ending a shake still in progress runs its OnKill, which puts the button back at its resting
  // place. Repeated refusals therefore can't move it away bit by bit.
  engine::Tweens::Kill(t);
  // Taken from the stored position, not the current one, which could be off centre in the middle
  // of a shake.
  engine::Vector3 home = skin_view_select_btn_original_pos;
  engine::Tween::Shake([t] { return t->localPosition(); }, [t](engine::Vector3 p) { t->set_localPosition(p); },
                       kShakeSeconds, {kShakeStrength, kShakeStrength, 0}, kShakeVibrato, kShakeRandomness,
                       /*snapping=*/false, /*fadeOut=*/true)
      .SetTarget(t)
      .OnKill([t, home] { t->set_localPosition(home); });
}

}  // namespace game
