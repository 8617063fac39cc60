// GameUI: the five screen panels of the game scene around a run: the HUD, the save-me offer
// (5 s countdown ring, price rising 10, 20, 30 ... within one game scene), the high-score
// count-up, game over (menu, replay, gift) and the gift box of 5 to 9 fish coins, plus the
// two praise labels. The session controller drives it (OnStart, show_save_me,
// ShowGameOverWithHighscore, ShowHUD); the hero calls ShowGood / ShowExcellent. Every
// reference below is set by the scene builder and valid until the scene unloads.
//   ui->OnStart();                    // controller start-up: HUD only, labels at zero
//   ui->show_save_me();               // end of a run with score >= 11
//   ui->ShowGameOverWithHighscore();  // otherwise, and when the countdown runs out
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace vesk::games::uianimator::runtime {
class UIView;
}

namespace game {

class GameSession;

class GameUI : public engine::Component {
 public:
  using UIView = vesk::games::uianimator::runtime::UIView;

  // Fish coins per continue step: the n-th offer of a game scene costs n x this.
  static constexpr int single_continue_cost = 10;

  GameSession* controller = nullptr;  // the session controller (its score is the run's score)
  UIView* HUD_View = nullptr;
  UIView* SaveMe_View = nullptr;
  UIView* GameOver_View = nullptr;
  UIView* Highscore_View = nullptr;
  UIView* reward_view = nullptr;
  engine::Text* labelScore = nullptr;      // "SCORE: {0}"
  engine::Text* labelBestScore = nullptr;  // "BEST: {0}"
  engine::Text* labelCoins = nullptr;      // the stored fish-coin balance
  engine::Text* label_Good = nullptr;
  engine::Text* label_Excellent = nullptr;
  engine::Button* SaveMeView_button_pay_btn = nullptr;
  engine::Button* SaveMeView_button_Ads_btn = nullptr;
  engine::Image* SaveMeView_RadialTimerImage = nullptr;  // radial fill, 1 down to 0 over the countdown
  engine::Text* Label_SaveMe_cost = nullptr;
  engine::Button* GameOverView_MainMenu_btn = nullptr;
  engine::Button* GameOverView_Replay_btn = nullptr;
  engine::Button* GameOverView_reward_btn = nullptr;
  engine::GameObject* GameOverView_reward_panel = nullptr;  // holds the gift button
  engine::Text* GameOverView_label_highscore = nullptr;
  engine::Text* HighscoreView_label_highscore = nullptr;
  engine::Button* HighscoreView_btn_ok = nullptr;
  engine::Transform* RewardView_animated_gift_box = nullptr;
  engine::GameObject* RewardView_PanelReward = nullptr;
  engine::GameObject* RewardView_sunburts = nullptr;
  engine::Text* RewardView_reward_text = nullptr;

  // Praise-label animation (seconds, scale factors).
  float appearScaleTime = 1.0f;
  float pulseScale = 1.2f;
  float pulseTime = 0.2f;
  float fadeOutTime = 0.6f;
  float delayBeforeFade = 0.4f;
  engine::Vector3 originalScale{1, 1, 1};

  // Run state of this game scene (a replay reloads the scene and starts both at 0).
  int number_continue = 0;  // save-me offers shown
  int continue_cost = 0;    // price of the current offer
  int lastPaidContinue = 0; // coins paid for the continue in progress (given back if it finds no planet)

  // Panels hidden but the HUD, buttons bound, labels at zero. Once, at the controller's start.
  void OnStart();
  // HUD shown; save-me, game over and high score hidden (animated).
  void ShowHUD();
  // The save-me offer: next price, the panel, then the 5 s countdown.
  void show_save_me();
  // Records the score (new best: the count-up panel; else game over) and saves the record.
  void ShowGameOverWithHighscore();
  // The game-over panel with the stored best.
  void ShowGameOver();
  // Praise labels after a long jump (a new praise cancels the one on screen).
  void ShowGood();
  void ShowExcellent();
  void SetScoreLabelValue(int score);
  void SetBestScoreLabelValue(int bestScore);
  void SetCoinsLabelValue(int coinsValue);

  // Button and panel handlers (bound by OnStart).
  void SaveMeView_OnClickAds();
  void SaveMeView_OnClickPayPoints();
  void GameoverView_OnClickMenu();
  void GameoverView_OnClickRestart();
  void GameoverView_OnClickReward();
  void OnHighScoreShowViewStart();
  void OnHighScoreShowViewCompleted();
  void OnSaveMeCountStart();
  // Reward actions handed to the rewarded ads, and the gift's analytics action.
  void Save_by_ads();
  void OnClaimReward_GetRandomCoins();
  void reward_fishes_analytics();

  void OnDestroy() override;

 private:
  void AnimateLabel(engine::Text* label);
  void OnGameOverShowStart();
  void LeaveTo(int sceneIndex);
  void RefreshCoinsLabel();
  // The rewarded and interstitial ads, through the ads facade.
  static bool RewardAvailable();
  void ShowRewarded(std::function<void()> onReward);
  static void ShowInterstitial();
  // Replaces whatever listens to the rewarded ads' analytics list with `listener`; the id is kept
  // so the scene can take it off the long-lived list when it ends.
  void SetRewardAnalyticsListener(std::function<void()> listener);
  void ClearRewardAnalyticsListener();
  engine::Routine SaveMeCountdown();
  engine::Routine HighscoreCountUp();
  engine::Routine RewardClaim();

  bool bound_ = false;
  int countUpValue_ = 0;
  int pendingGift_ = 0;              // coins of the gift being shown (already credited)
  int rewardAnalyticsListener_ = 0;  // id in the rewarded handler's analytics list, 0 when none
};

}  // namespace game
