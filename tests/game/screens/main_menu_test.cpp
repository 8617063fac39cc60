/*
 * Opens the main menu on a chosen save record and checks its panels, skin shop, key navigation,
 * sound toggle and quit dialog. Open() boots the save, settings, transition and, if wanted, music
 * singletons before it builds the scene, since the menu shows their state as it opens. The tests
 * then invoke button handlers or inject keys and wait for the panels to settle. Three views of a
 * skin are kept apart throughout: the one on the skeleton, the one in the live record and the one
 * in the stored JSON.
 */
#include "game/screens/main_menu.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/platform/app_info.h"
#include "engine/platform/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/persistence/save_manager.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/music_template.h"
#include "game/screens/music_manager.h"
#include "game/screens/settings.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/ui_select_reticle.h"
#include "game/uianimator/ui_view.h"
#include "game/uianimator/view_kit_fixture.h"
#include "sdk/android/device_profile.h"
#include "sdk/android/toast_overlay.h"

namespace game {
namespace {

using engine::PreferenceStore;
using sdk::android::ToastOverlay;
using vesk::games::uianimator::runtime::VisibilityState;

// Compared as whole text, so the order of the fields and the lack of spaces matter as much as the
// values.
constexpr const char* kFirstStoredText =
    R"({"highScore":0,"coins":0,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":["tom"]})";
// In shop order: the browsing tests rely on "tom" being first and "cosmo" last.
const std::vector<std::string> kSkins = {"tom", "luna", "shadow", "snow", "ginger", "cosmo"};

class MainMenuTest : public vesk::games::uianimator::runtime::ViewKitTest {
 protected:
  void SetUp() override {
    ViewKitTest::SetUp();
    engine::Renderer::Install();  // the app installs it before any scene
  }

  // Boots what start-up creates (from `stored` as the save record when given), builds the menu
  // scene and runs its opening.
  MainMenu* Open(const std::string& stored = "", bool withMusic = true) {
    // Has to come before SaveManager::AutoInit, which loads the record. With an empty argument
    // nothing is written and the menu starts on a fresh record.
    if (!stored.empty()) PreferenceStore::SetString("save_data", stored);
    SaveManager::AutoInit();
    Settings::AutoInit();
    vesk::games::transitionkit::TransitionKit::AutoInit();
    // Without this the menu is built with no MusicManager instance, a case that has its own test
    // below.
    if (withMusic) {
      RegisterMusicTemplate();
      MusicManager::AutoLoad();
    }
    BuildMainMenu();
    menu = engine::GameObject::Find("MainMenu")->GetComponent<MainMenu>();
    // Gives the opening animation time to end; Panel() doesn't count a view that is still moving.
    Seconds(0.5);
    return menu;
  }
  // Holds the key down for one full frame so that the menu sees the press, then releases it and
  // waits half a second for the panels to change over.
  static void Press(SDL_Keycode key) {
    engine::Input::InjectKey(key, true);
    engine::Loop::Frame(kDt);
    engine::Input::InjectKey(key, false);
    Seconds(0.5);
  }
  static SaveData& Record() { return *SaveManager::Instance->CurrentSave; }
  // The default text tells a record that was never written from one stored as an empty string.
  static std::string Stored() { return PreferenceStore::GetString("save_data", "<absent>"); }
  // Reads the skin from the skeleton, not from the record: while browsing the two differ.
  std::string Worn() const { return menu->skeletonAnimation->skeleton().skinName(); }
  void OpenShop() {
    menu->main_menu_skin_button->onClick.Invoke();
    Seconds(0.5);
  }
  // The panel showing now: "main", "quit" or "skins" (the one that is visible, or "none").
  std::string Panel() const {
    // Names are appended, so two panels visible together give something like "mainquit", which
    // equals no expected name and fails the check.
    std::string shown;
    auto visible = [](auto* v) { return v->VisibilityState == VisibilityState::Visible; };
    if (visible(menu->Main_menu_view)) shown += "main";
    if (visible(menu->quit_game_view)) shown += "quit";
    if (visible(menu->skins_view)) shown += "skins";
    return shown.empty() ? "none" : shown;
  }

  // Set by Open() and stale after a TearDown() in the middle of a test, until the next Open().
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FreshRecordWearsTheDefaultSkinAndShowsZeros) {
  Open();
  EXPECT_EQ(Worn(), "tom");
  // Opening the menu is enough to store the default record; no purchase or change is needed.
  EXPECT_EQ(Stored(), kFirstStoredText);
  EXPECT_EQ(menu->label_best_score->text, "0");
  EXPECT_EQ(menu->label_fish_coins->text, "0");
  EXPECT_NE(menu->label_credits->text.find("Vesk Games"), std::string::npos) << menu->label_credits->text;
  EXPECT_NE(menu->label_credits->text.find(engine::AppInfo::version()), std::string::npos) << menu->label_credits->text;
  EXPECT_EQ(menu->skin_names, kSkins);
  EXPECT_EQ(Panel(), "main");
  ASSERT_TRUE(MusicManager::instance);
  EXPECT_TRUE(MusicManager::instance->menu_music->isPlaying());
}

TEST_F(MainMenuTest, StoredRecordIsShownAndAWornLockedSkinFallsBackToAnOwnedOne) {
  Open(R"({"highScore":42,"coins":7,"tutorialCompleted":false,"current_skin":"snow","unlockedSkins":["tom","snow"]})");
  EXPECT_EQ(Worn(), "snow");
  EXPECT_EQ(menu->label_best_score->text, "42");
  EXPECT_EQ(menu->label_fish_coins->text, "7");
  // Starts over within one test so the second record meets newly booted singletons; the fixture's
  // own TearDown then closes this second round.
  TearDown();
  SetUp();
  // "cosmo" is worn but not among the unlocked skins, so the menu puts on "tom" and corrects the
  // record as well.
  Open(R"({"highScore":0,"coins":0,"tutorialCompleted":false,"current_skin":"cosmo","unlockedSkins":["tom"]})");
  EXPECT_EQ(Record().current_skin, "tom");
  EXPECT_EQ(Worn(), "tom");
}

// One press of Select in the shop: `coins` and `owned` describe the record before it, the other
// fields what must hold before the press (caption, icon) or after it.
struct ShopCase {
  int coins;
  bool owned;
  const char* caption;
  bool fishIcon;
  int coinsAfter;
  std::vector<std::string> ownedAfter;
  const char* wornAfter;
  bool toast;
  const char* panelAfter;
};

TEST_F(MainMenuTest, SelectingInTheShop) {
  // The price is 50 and having exactly 50 is enough. At 49 a locked skin stays locked and a toast
  // appears; at 50 it is bought, leaving 0, and worn, with the shop still open. An owned skin
  // costs nothing at either balance, and selecting it returns to the main panel.
  const std::vector<ShopCase> cases = {
      {49, false, "50", true, 49, {"tom"}, "tom", true, "skins"},
      {50, false, "50", true, 0, {"tom", "luna"}, "luna", false, "skins"},
      {49, true, "select", false, 49, {"tom", "luna"}, "luna", false, "main"},
      {50, true, "select", false, 50, {"tom", "luna"}, "luna", false, "main"},
  };
  for (const ShopCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + (c.owned ? " coins, owned skin" : " coins, locked skin"));
    TearDown();
    SetUp();
    std::string owned = c.owned ? R"(["tom","luna"])" : R"(["tom"])";
    Open(R"({"highScore":0,"coins":)" + std::to_string(c.coins) +
         R"(,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":)" + owned + "}");
    OpenShop();
    // One step from the worn "tom" shows "luna", the skin that each case buys or selects.
    menu->skin_view_next_butn->onClick.Invoke();
    EXPECT_EQ(menu->label_skin_name->text, "luna");
    EXPECT_EQ(menu->label_btn->text, c.caption);
    EXPECT_EQ(menu->skin_view_fish_icon->gameObject().activeSelf(), c.fishIcon);

    menu->skin_view_select_btn->onClick.Invoke();
    Seconds(0.5);
    EXPECT_EQ(Record().coins, c.coinsAfter);
    EXPECT_EQ(Record().unlockedSkins, c.ownedAfter);
    EXPECT_EQ(Record().current_skin, c.wornAfter);
    EXPECT_EQ(Stored(), SaveDataToJson(Record())) << "what the menu changed is stored";
    // The last toast is what counts. The first case raises this text and the second must not, so
    // the history has to be empty again after the restart between them.
    bool toasted = !ToastOverlay::History().empty() && ToastOverlay::History().back() == "You need 50 fishes";
    EXPECT_EQ(toasted, c.toast);
    EXPECT_EQ(Panel(), c.panelAfter);
    // The balance appears on two panels, and both labels must follow a purchase even though just
    // one of them is in view.
    EXPECT_EQ(menu->skin_shop_label_fish_coin->text, std::to_string(c.coinsAfter));
    EXPECT_EQ(menu->label_fish_coins->text, std::to_string(c.coinsAfter));
  }
}

TEST_F(MainMenuTest, ShortOfCoinsShakesTheSelectButtonAndPutsItBack) {
  Open(R"({"highScore":0,"coins":3,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":["tom"]})");
  OpenShop();
  menu->skin_view_next_butn->onClick.Invoke();
  // Taken before the first press, as the place the button must return to.
  engine::Vector3 home = menu->skin_view_select_btn->transform().localPosition();
  menu->skin_view_select_btn->onClick.Invoke();
  Seconds(0.1);
  engine::Vector3 moved = menu->skin_view_select_btn->transform().localPosition();
  EXPECT_NE(moved, home) << "the button shakes";
  // Pressed 0.1 s into the shake, while the button is off its place. If the new shake took the
  // current position as home, the button would end up displaced; the exact comparison below would
  // catch that.
  menu->skin_view_select_btn->onClick.Invoke();  // a second press restarts the shake from home
  Seconds(0.4);
  EXPECT_EQ(menu->skin_view_select_btn->transform().localPosition(), home);
}

TEST_F(MainMenuTest, BrowsingWrapsAtBothEnds) {
  Open();
  OpenShop();
  menu->skin_view_prev_butn->onClick.Invoke();
  EXPECT_EQ(menu->label_skin_name->text, "cosmo") << "previous from the first";
  menu->skin_view_next_butn->onClick.Invoke();
  EXPECT_EQ(menu->label_skin_name->text, "tom") << "next from the last";
  // Starts at 1 because "tom" is already showing: five steps lead through six skins to the last.
  for (size_t i = 1; i < kSkins.size(); ++i) menu->skin_view_next_butn->onClick.Invoke();
  EXPECT_EQ(menu->label_skin_name->text, "cosmo");
  EXPECT_EQ(Worn(), "cosmo");

  // A name that isn't in the list behaves like index -1: next gives 0, "tom", and previous gives
  // -2, which wraps round six skins to 4, "ginger".
  menu->shownSkin = "nobody";
  menu->skin_view_next_butn->onClick.Invoke();
  EXPECT_EQ(menu->label_skin_name->text, "tom") << "next from outside the list";
  // Set again because the step before has moved the shop back onto a listed skin.
  menu->shownSkin = "nobody";
  menu->skin_view_prev_butn->onClick.Invoke();
  EXPECT_EQ(menu->label_skin_name->text, "ginger") << "previous from outside the list";
}

TEST_F(MainMenuTest, LeavingTheShopOnALockedSkinKeepsTheWornOne) {
  Open();
  const std::string before = Stored();
  OpenShop();
  // Two steps, "tom" to "luna" to "shadow". The skeleton tries on a skin that the record doesn't
  // own.
  menu->skin_view_next_butn->onClick.Invoke();
  menu->skin_view_next_butn->onClick.Invoke();
  EXPECT_EQ(Worn(), "shadow");
  EXPECT_EQ(Record().current_skin, "tom") << "browsing leaves the worn skin alone";
  EXPECT_EQ(Stored(), before) << "browsing writes nothing";
  // Leaving through the back key must undo the try-on: the skeleton returns to the record's skin
  // and nothing is stored.
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Panel(), "main");
  EXPECT_EQ(Worn(), "tom");
  EXPECT_EQ(Record().current_skin, "tom");
  EXPECT_EQ(Stored(), before);
  OpenShop();
  EXPECT_EQ(menu->label_skin_name->text, "tom") << "the shop reopens on the worn skin";
}

TEST_F(MainMenuTest, BackGoesFromEachPanelToItsParent) {
  Open();
  // Escape and Android's back key must act alike. From the main panel back opens the quit
  // question, from there and from the shop it returns to the main panel, so each round ends where
  // it began.
  for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SCOPED_TRACE(back);
    Press(back);
    EXPECT_EQ(Panel(), "quit");
    Press(back);
    EXPECT_EQ(Panel(), "main");
    OpenShop();
    EXPECT_EQ(Panel(), "skins");
    Press(back);
    EXPECT_EQ(Panel(), "main");
  }
}

TEST_F(MainMenuTest, ArrowsReachEveryControlOfEveryPanel) {
  Open();
  auto check = [&](MainMenu::UIView* view, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Panel(), name);
    auto* first = view->SelectedOnShow->GetComponent<engine::Selectable>();
    EXPECT_EQ(Selected(), view->SelectedOnShow.get()) << "the selection starts on the panel's first control";
    auto* reticle = vesk::games::uianimator::runtime::UISelectReticle::Instance();
    EXPECT_EQ(reticle->transform().parent(), &view->SelectedOnShow->transform()) << "and the reticle sits on it";
    // Walks the arrow links from the first control; a smaller count than the panel's own list
    // means that some control can't be reached without a pointer.
    EXPECT_EQ(vesk::games::uianimator::runtime::ReachableByArrows(first).size(), view->SelectableChilds.size());
  };
  check(menu->Main_menu_view, "main");
  OpenShop();
  check(menu->skins_view, "skins");
  // Two presses: the first leaves the shop for the main panel, the second opens the quit question.
  Press(SDLK_ESCAPE);
  Press(SDLK_ESCAPE);
  check(menu->quit_game_view, "quit");
}

TEST_F(MainMenuTest, SoundToggleStoresTheSettingSwapsTheImageAndSilencesTheMusic) {
  Open();
  engine::AudioSource& music = *MusicManager::instance->menu_music;
  auto* image = menu->main_menu_sound_button->GetComponent<engine::Image>();
  EXPECT_EQ(image->sprite, menu->SoundEnable_Sprite);

  menu->main_menu_sound_button->onClick.Invoke();
  // The default of -1 separates a stored 0 from a setting that was never written.
  EXPECT_EQ(PreferenceStore::GetInt("sound_enable", -1), 0);
  EXPECT_EQ(image->sprite, menu->SoundDisable_Sprite);
  // Slightly longer than the music's fade of 1.5 s, after which the track must have stopped and
  // not just gone quiet.
  Seconds(1.6);
  EXPECT_FALSE(music.isPlaying());

  menu->main_menu_sound_button->onClick.Invoke();
  EXPECT_EQ(PreferenceStore::GetInt("sound_enable", -1), 1);
  EXPECT_EQ(image->sprite, menu->SoundEnable_Sprite);
  Seconds(1.6);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.volume(), 1.0f);
}

TEST_F(MainMenuTest, WithoutAMusicPlayerTheMenuOpensAndTheToggleStillStores) {
  // Starting from off shows that the menu reads the setting itself: the image is right with no
  // player there, and the toggle has to turn 0 into 1.
  PreferenceStore::SetInt("sound_enable", 0);
  Open("", /*withMusic=*/false);
  EXPECT_EQ(Panel(), "main");
  EXPECT_EQ(menu->main_menu_sound_button->GetComponent<engine::Image>()->sprite, menu->SoundDisable_Sprite);
  menu->main_menu_sound_button->onClick.Invoke();
  EXPECT_EQ(PreferenceStore::GetInt("sound_enable", -1), 1);
}

TEST_F(MainMenuTest, QuitAsksFirstAndQuitsBehindTheFade) {
  Open();
  menu->main_menu_back_button->onClick.Invoke();
  Seconds(0.5);
  EXPECT_EQ(Panel(), "quit");
  menu->quit_menu_quit_game_btn->onClick.Invoke();
  // The quit waits for the fade: not yet requested after 0.1 s, requested by 0.4 s. The request is
  // a flag the test can read, so the process goes on.
  Seconds(0.1);
  EXPECT_FALSE(engine::Application::quitRequested) << "the screen is still fading";
  Seconds(0.3);
  EXPECT_TRUE(engine::Application::quitRequested);
}

}  // namespace
}  // namespace game
