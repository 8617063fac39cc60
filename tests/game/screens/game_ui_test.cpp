/*
 * Drives the in-game screens without the real controller: a fake session supplies the score and
 * receives the paid continue, while the tests press buttons and step frames by hand. SetUp
 * registers the scene's builder and loads it through SceneManager, so a replay goes through the
 * same path and yields a new session and new screens. Coins and high score are read and changed on
 * the live save record, and the stored JSON is checked separately to prove that a change was also
 * written. Waits are counted in frames of 1/60 s, so results don't depend on the machine's speed.
 */
#include "game/screens/game_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/persistence/save_manager.h"
#include "game/scenes/game_ui_builder.h"
#include "game/screens/game_session.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/reticle_resources.h"
#include "game/uianimator/ui_select_reticle.h"
#include "game/uianimator/ui_view.h"
#include "game/uianimator/view_kit_fixture.h"
#include "sdk/android/toast_overlay.h"
#include "support/test_support.h"

namespace game {
namespace {

using engine::Loop;
using engine::PreferenceStore;
using engine::SceneManager;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::uianimator::runtime::VisibilityState;

constexpr double kDt = 1.0 / 60.0;
constexpr int kGameScene = 2;

// The controller's side of the screens: a fixed score and a count of continues.
class FakeSession : public engine::Component, public GameSession {
 public:
  int score = 42;
  int continues = 0;
  GameUI* ui = nullptr;
  int GetScore() const override { return score; }
  // Stands in for the controller's continue. Stopping the coroutines on the screens ends the
  // offer's countdown, which would otherwise still run out into game over; the HUD is shown after
  // that. `ui` must be set before this can run.
  void SavePlayer() override {
    ++continues;
    ui->StopAllCoroutines();
    ui->ShowHUD();
  }
  void on_save_me_analytics() override {}
};

// The game scene as far as the screens go: the session and the screens, started like the
// controller starts them.
FakeSession* BuildScreensScene() {
  // The session comes first because BuildGameUI takes it, and `ui` is assigned before OnStart so
  // the session can already reach its screens when they start.
  auto* session = engine::GameObject::Create("Session")->AddComponent<FakeSession>();
  session->ui = BuildGameUI(session);
  session->ui->OnStart();
  return session;
}

class GameUITest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window is opened once and kept for the whole suite; the check also lets another suite in
    // the same process have opened it before.
    if (!engine::Window::isOpen()) engine::Window::Open({.headless = true});
  }
  void SetUp() override {
    ResetAllForTests();
    engine::Input::Install();
    engine::Tweens::Install();
    vesk::games::uianimator::runtime::UISelectReticle::Setup();
    vesk::games::uianimator::runtime::RegisterReticleResources();
    SaveManager::AutoInit();
    TransitionKit::AutoInit();
    // Registered as a builder, not built directly, so that the replay test can reload the scene
    // and get fresh objects.
    SceneManager::Register(kGameScene, "Game", [] { BuildScreensScene(); });
    SceneManager::LoadSceneAsync(kGameScene);
    // Carries out the load requested on the line above now, instead of leaving it to a later
    // frame.
    SceneManager::ProcessPendingLoad();
    Frames(3);
  }
  void TearDown() override { ResetAllForTests(); }
  // Rounds a part of a frame up, so a wait is not cut short: 0.5 s is 30 frames, 0.51 s is 31.
  static void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.999)); }
  // Looked up on each call because a scene reload replaces the session and its screens; a pointer
  // kept across a replay would be stale.
  static FakeSession* Session() { return engine::FindObjectOfType<FakeSession>(); }
  static GameUI* UI() { return Session()->ui; }
  static SaveData& Record() { return *SaveManager::Instance->CurrentSave; }
  static std::string Stored() { return PreferenceStore::GetString("save_data", ""); }
  static bool Toasted(const std::string& text) {
    const auto& h = sdk::android::ToastOverlay::History();
    return std::find(h.begin(), h.end(), text) != h.end();
  }
  // A view still animating in counts as shown, so checks needn't wait for the end of its
  // animation.
  static bool Shown(const GameUI::UIView* view) {
    return view->VisibilityState == VisibilityState::Visible || view->VisibilityState == VisibilityState::Showing;
  }
  // Runs frames until the transition kit is idle again.
  static void RunTransition() {
    // The cap of 600 frames (10 s) keeps a transition that never ends from hanging the test; the
    // checks after it then fail instead.
    for (int i = 0; i < 600 && TransitionKit::Get->IsWorking(); ++i) Loop::Frame(kDt);
  }
};

TEST_F(GameUITest, OfferPriceRisesByTenPerOfferAndStartsAtTenAgainAfterAReplay) {
  // Three offers in one scene cost 10, 20 and 30: the counter lives as long as the scene does.
  for (int expected : {10, 20, 30}) {
    UI()->show_save_me();
    EXPECT_EQ(UI()->continue_cost, expected);
    EXPECT_EQ(UI()->Label_SaveMe_cost->text, std::to_string(expected));
    Seconds(6);  // the countdown runs out: the end of the run
  }
  UI()->GameOver_View->Show(true);
  UI()->GameOverView_Replay_btn->Press();
  EXPECT_TRUE(TransitionKit::Get->IsWorking());
  RunTransition();
  Frames(2);
  // UI() now finds the screens built by the reload, so this is their first offer.
  UI()->show_save_me();
  EXPECT_EQ(UI()->continue_cost, 10) << "a replay reloads the scene and its offer counter";
}

TEST_F(GameUITest, PayingNeedsMoreCoinsThanThePriceAndAContinueKeepsTheRestAndTheScore) {
  // Exactly the price is not enough: with 10 coins the offer of 10 is refused, the balance stays
  // and no transition starts. With 11 it is accepted and leaves 1.
  Record().coins = 10;
  UI()->show_save_me();
  Seconds(0.5);
  UI()->SaveMeView_button_pay_btn->Press();
  EXPECT_TRUE(Toasted("Need more fishes"));
  EXPECT_EQ(Record().coins, 10);
  EXPECT_FALSE(TransitionKit::Get->IsWorking());

  Record().coins = 11;
  UI()->SaveMeView_button_pay_btn->Press();
  // The price is taken at the press, before the transition has run; the continue itself is counted
  // after it.
  EXPECT_EQ(Record().coins, 1);
  EXPECT_EQ(UI()->lastPaidContinue, 10) << "what a continue that finds no planet gives back";
  EXPECT_EQ(UI()->labelCoins->text, "1") << "the HUD shows the stored balance at once";
  EXPECT_TRUE(TransitionKit::Get->IsWorking());
  RunTransition();
  EXPECT_EQ(Session()->continues, 1);
  // The comma closes the number, so a stored balance of 10 or 11 would not match.
  EXPECT_NE(Stored().find("\"coins\":1,"), std::string::npos) << Stored();
  EXPECT_EQ(Session()->GetScore(), 42);
  Seconds(6);  // the countdown was stopped: no end of the run after a continue
  EXPECT_FALSE(Shown(UI()->GameOver_View));
  EXPECT_TRUE(Shown(UI()->HUD_View));

  UI()->show_save_me();
  EXPECT_EQ(UI()->continue_cost, 20) << "a continue keeps the scene and its offer counter";
}

TEST_F(GameUITest, CountdownRunsOnWithoutAnAdAndOutIntoGameOverWithTheRingEmptyAndTheRecordSaved) {
  // A best of 100 is above the session's score of 42, so the run ends in plain game over and not
  // in the new-best screen.
  Record().highScore = 100;
  Record().coins = 3;
  UI()->show_save_me();
  Seconds(1.0);
  UI()->SaveMeView_button_Ads_btn->Press();  // no rewarded ad in a test: a toast, the countdown goes on
  EXPECT_TRUE(Toasted("No Ads Available. Try later."));
  // 4.5 s after the offer opened the ring must still have something left; the next wait brings it
  // to 6 s, past the end.
  Seconds(3.5);
  EXPECT_GT(UI()->SaveMeView_RadialTimerImage->fillAmount, 0.0f);
  EXPECT_FALSE(Shown(UI()->GameOver_View));
  Seconds(1.5);
  EXPECT_EQ(UI()->SaveMeView_RadialTimerImage->fillAmount, 0.0f);
  EXPECT_TRUE(Shown(UI()->GameOver_View));
  EXPECT_EQ(UI()->GameOverView_label_highscore->text, "100");
  EXPECT_NE(Stored().find("\"coins\":3,"), std::string::npos) << Stored();
}

TEST_F(GameUITest, ANewBestCountsUpThenOffersOkThatLeadsToGameOver) {
  Record().highScore = 10;
  UI()->ShowGameOverWithHighscore();
  // The record is raised and stored before the count-up has run a frame, so leaving during the
  // animation loses nothing.
  EXPECT_EQ(Record().highScore, 42);
  EXPECT_NE(Stored().find("\"highScore\":42"), std::string::npos) << Stored();
  Seconds(1.0);
  // After one second the label is still on its way from a lower number to 42, and OK stays hidden
  // until the count is done.
  EXPECT_LT(std::stoi(UI()->HighscoreView_label_highscore->text), 42);
  EXPECT_FALSE(UI()->HighscoreView_btn_ok->gameObject().activeSelf());
  Seconds(4.0);
  EXPECT_EQ(UI()->HighscoreView_label_highscore->text, "42");
  ASSERT_TRUE(UI()->HighscoreView_btn_ok->gameObject().activeSelf());
  UI()->HighscoreView_btn_ok->Press();
  Seconds(0.5);
  EXPECT_TRUE(Shown(UI()->GameOver_View));
  EXPECT_EQ(UI()->GameOverView_label_highscore->text, "42");
}

TEST_F(GameUITest, GiftIsCreditedAndSavedAtTheRewardAndTheBoxOnlyCountsItUp) {
  Record().coins = 7;
  UI()->ShowGameOver();
  Seconds(0.5);
  UI()->OnClaimReward_GetRandomCoins();
  // The gift is random, so its size is taken from the change in balance; the later checks compare
  // against it.
  int gift = Record().coins - 7;
  EXPECT_GE(gift, 5);
  EXPECT_LE(gift, 9);
  EXPECT_NE(Stored().find("\"coins\":" + std::to_string(7 + gift) + ","), std::string::npos) << Stored();
  EXPECT_EQ(UI()->labelCoins->text, std::to_string(7 + gift));
  Seconds(3.0);  // shake, pop and the count
  EXPECT_EQ(UI()->RewardView_reward_text->text, std::to_string(gift));
  EXPECT_EQ(Record().coins, 7 + gift) << "the count-up credits nothing more";
  Seconds(6.5);  // the pause and the auto close
  EXPECT_TRUE(Shown(UI()->GameOver_View));
}

TEST_F(GameUITest, ArrowsReachEveryControlOfTheOfferAndOfGameOverFromWhereTheReticleStarts) {
  using vesk::games::uianimator::runtime::ReachableByArrows;
  using vesk::games::uianimator::runtime::UISelectReticle;
  using vesk::games::uianimator::runtime::UsableControls;
  auto check = [](GameUI::UIView* view, const char* name) {
    SCOPED_TRACE(name);
    // An ASSERT inside the lambda leaves the lambda, not the test, so the second panel is still
    // checked when the first one fails.
    ASSERT_EQ(view->VisibilityState, vesk::games::uianimator::runtime::VisibilityState::Visible);
    auto* es = engine::EventSystem::current();
    ASSERT_NE(es, nullptr);
    engine::GameObject* selected = es->currentSelectedGameObject();
    ASSERT_EQ(selected, view->SelectedOnShow.get());
    EXPECT_EQ(UISelectReticle::Instance()->transform().parent(), &selected->transform());
    // Counts the controls that arrow moves can reach from the selected one and compares them with
    // the usable ones, so a control cut off from navigation shows up as a difference.
    EXPECT_EQ(ReachableByArrows(selected->GetComponent<engine::Selectable>()).size(), UsableControls(*view));
  };
  Record().coins = 100;  // the pay button is usable too
  UI()->show_save_me();
  Seconds(1.0);
  check(UI()->SaveMe_View, "save-me offer");
  UI()->ShowGameOver();
  Seconds(1.0);
  check(UI()->GameOver_View, "game over");
}

}  // namespace
}  // namespace game
