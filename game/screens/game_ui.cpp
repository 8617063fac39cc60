/*
 * Runs the panels around one run of the game: the HUD, a timed offer to continue, the end-of-run
 * panels and the gift. Control passes through view events, button clicks and coroutines: the
 * offer's countdown ends either in a continue, which stops the coroutines and calls the controller
 * while the screen is covered, or in the game-over path, where only a new best goes through the
 * count-up. Continues and scene changes are refused while the transition kit is busy. Coins and
 * the best score live in the save record. OnStart must come first, because it binds the handlers.
 */
#include "game/screens/game_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/app_info.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/ads_manager.h"
#include "game/ads/rewarded_ads_handler.h"
#include "game/common/log.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_session.h"
#include "game/services/vesk_android.h"
#include "game/transitionkit/transition_kit.h"
#include "game/transitionkit/yielders.h"
#include "game/uianimator/ui_view.h"
#include "sdk/analytics/analytics.h"

namespace game {

using namespace engine;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::transitionkit::Yielders;

namespace {

// Every transition from here: 1 s in opaque black.
constexpr float kFadeSeconds = 1.0f;
// Scene indexes for LeaveTo. A continue passes -1 to the same fade instead, which covers the
// screen but keeps this scene loaded.
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;
// The save-me countdown (game seconds).
constexpr float kSaveMeSeconds = 5.0f;
// High-score count-up (seconds).
constexpr float kCountUpDelay = 0.5f;
// Used both as the length of the count-up tween and as the wait after it, so the punch lands on
// the finished number.
constexpr float kCountUpSeconds = 1.5f;
constexpr float kPunchSeconds = 0.3f;
constexpr float kAfterStepSeconds = 1.5f;
constexpr float kOkButtonSeconds = 0.3f;
constexpr float kBeforeSelectSeconds = 0.1f;
// Gift box: shake (seconds, degrees, scale range), pop, count step, pause, auto close.
constexpr float kShakeSeconds = 2.0f;
constexpr float kShakeAngle = 10.0f;
constexpr float kShakeMinScale = 0.9f, kShakeMaxScale = 1.3f;
constexpr float kShakeStep = 0.07f;
constexpr float kPopSeconds = 0.15f;
constexpr float kPopScaleTime = 0.2f;
constexpr float kSunburstTurnSeconds = 5.0f;
// Both ends can be drawn: the draw passes kMaxGift + 1 because the integer range leaves out its
// upper bound.
constexpr int kMinGift = 5, kMaxGift = 9;
constexpr float kCountStep = 0.03f;
constexpr float kRewardPause = 3.0f;
constexpr float kAutoCloseSeconds = 3.0f;

std::string Formatted(const char* prefix, int value) { return prefix + std::to_string(value); }

}  // namespace

// ---- set-up and panels ----

void GameUI::OnStart() {
  // The argument true asks for an instant change; with false the panels would animate away in view
  // as the scene opens.
  HUD_View->Hide(true);
  SaveMe_View->Hide(true);
  GameOver_View->Hide(true);
  Highscore_View->Hide(true);
  HUD_View->Show(true);
  reward_view->Hide(true);

  if (!bound_) {  // the controller calls this once per scene; bind once even if called again
    bound_ = true;
    GameOver_View->OnShowStartEvent.AddListener([this] { OnGameOverShowStart(); });
    Highscore_View->OnShowStartEvent.AddListener([this] { OnHighScoreShowViewStart(); });
    Highscore_View->OnShowCompleteEvent.AddListener([this] { OnHighScoreShowViewCompleted(); });
    HighscoreView_btn_ok->onClick.AddListener([this] { ShowGameOver(); });
    SaveMeView_button_Ads_btn->onClick.AddListener([this] { SaveMeView_OnClickAds(); });
    SaveMeView_button_pay_btn->onClick.AddListener([this] { SaveMeView_OnClickPayPoints(); });
    GameOverView_MainMenu_btn->onClick.AddListener([this] { GameoverView_OnClickMenu(); });
    GameOverView_Replay_btn->onClick.AddListener([this] { GameoverView_OnClickRestart(); });
    GameOverView_reward_btn->onClick.AddListener([this] { GameoverView_OnClickReward(); });
  }
  // The button stays off until the count-up has finished, so the player can't leave the panel
  // before the number is complete.
  HighscoreView_btn_ok->gameObject().SetActive(false);

  label_Good->gameObject().SetActive(false);
  label_Excellent->gameObject().SetActive(false);
  SetScoreLabelValue(0);
  SetBestScoreLabelValue(0);
  labelCoins->text = "0";
}

// A continue ends here, so the offer panel that was up when it was accepted is taken down too.
void GameUI::ShowHUD() {
  HUD_View->Show(false);
  SaveMe_View->Hide(false);
  GameOver_View->Hide(false);
  Highscore_View->Hide(false);
}

void GameUI::SetScoreLabelValue(int score) { labelScore->text = Formatted("SCORE: ", score); }
void GameUI::SetBestScoreLabelValue(int bestScore) { labelBestScore->text = Formatted("BEST: ", bestScore); }
void GameUI::SetCoinsLabelValue(int coinsValue) { labelCoins->text = std::to_string(coinsValue); }

// Without a loaded save the label keeps its last text.
void GameUI::RefreshCoinsLabel() {
  SaveManager* saves = SaveManager::Instance.get();
  if (saves && saves->CurrentSave) SetCoinsLabelValue(saves->CurrentSave->coins);
}

// Checked again at each show of the panel, because an ad may have become available or been used up
// since the last one. Off Android the gift panel stays as the scene set it.
void GameUI::OnGameOverShowStart() {
  if (AppInfo::isAndroid() && GameOverView_reward_panel) GameOverView_reward_panel->SetActive(RewardAvailable());
}

// ---- save-me offer ----

void GameUI::show_save_me() {
  // Offers are counted when shown, not when paid, so a continue won with an ad raises the price as
  // well: after a first offer at 10, the next costs 2 x 10 = 20.
  number_continue += 1;
  continue_cost = number_continue * single_continue_cost;
  HUD_View->Show(false);
  Label_SaveMe_cost->text = std::to_string(continue_cost);
  // The listener is added anew for each offer, so the old one must go first. Otherwise the second
  // offer would start two countdowns, each able to end the run.
  SaveMe_View->OnShowCompleteEvent.RemoveAllListeners();
  SaveMe_View->OnShowCompleteEvent.AddListener([this] { OnSaveMeCountStart(); });
  SaveMe_View->Show(false);
}

// Called when the panel has finished appearing, so its entry animation takes nothing off the
// player's five seconds.
void GameUI::OnSaveMeCountStart() { StartCoroutine(SaveMeCountdown()); }

// Empties the ring in step with the time used: after 2 s the fill is 1 - 2/5 = 0.6. Left alone it
// always ends the run, so an accepted continue has to stop it.
Routine GameUI::SaveMeCountdown() {
  float elapsed = 0;
  co_await NextFrame{};
  while (elapsed < kSaveMeSeconds) {
    elapsed += Time::deltaTime;
    SaveMeView_RadialTimerImage->fillAmount = 1.0f - elapsed / kSaveMeSeconds;
    // Leaving before the wait lets the game-over step follow in the same frame in which the time
    // runs out.
    if (elapsed >= kSaveMeSeconds) break;
    co_await NextFrame{};
  }
  // The last frame usually overshoots: 5.02 s would leave a fill of -0.004, so it is set to
  // exactly 0.
  SaveMeView_RadialTimerImage->fillAmount = 0;
  ShowGameOverWithHighscore();
}

void GameUI::SaveMeView_OnClickAds() {
  if (!RewardAvailable()) {
    VeskAndroid::ShowToast("No Ads Available. Try later.", true);
    return;
  }
  // The ad's callbacks come later, when this component may be gone. The handle then tests false
  // and they do nothing.
  Handle<GameUI> self = this;
  SetRewardAnalyticsListener([self] {
    if (self && self->controller) self->controller->on_save_me_analytics();
  });
  ShowRewarded([self] {
    if (self) self->Save_by_ads();
  });
}

void GameUI::Save_by_ads() {
  TransitionKit* kit = TransitionKit::Get.get();
  if (!kit || kit->IsWorking()) return;
  // The countdown must stop before the fade starts, or it could run out behind the black screen
  // and open game over on a run that is being resumed.
  StopAllCoroutines();
  lastPaidContinue = 0;  // this continue cost no coins: nothing to give back
  GameSession* session = controller;
  kit->BeforeSceneLoad.AddListener([session] { session->SavePlayer(); });
  kit->FadeScene(-1, kFadeSeconds, Color::black());
}

void GameUI::SaveMeView_OnClickPayPoints() {
  TransitionKit* kit = TransitionKit::Get.get();
  // The busy check comes before any coins are taken, so a second tap during the fade can't charge
  // the player twice.
  if (!kit || kit->IsWorking()) return;
  SaveManager* saves = SaveManager::Instance.get();
  // Paying needs more coins than the price: with exactly the price the offer is refused.
  if (!saves || !saves->CurrentSave || saves->CurrentSave->coins <= continue_cost) {
    VeskAndroid::ShowToast("Need more fishes", true);
    return;
  }
  StopAllCoroutines();
  // At a price of 10, a balance of 11 is the smallest that gets here, and it leaves 1.
  saves->CurrentSave->coins -= continue_cost;
  lastPaidContinue = continue_cost;
  Log::Info([cost = continue_cost] { return "Continue paid with " + std::to_string(cost) + " fish coins"; });
  RefreshCoinsLabel();  // the HUD always shows the stored balance
  GameSession* session = controller;
  // The record in memory has already been charged; writing it to the device waits until the screen
  // is covered. The manager is looked up again because this runs later than the click.
  kit->BeforeSceneLoad.AddListener([] {
    if (SaveManager::Instance) SaveManager::Instance->SaveData_device();
  });
  kit->BeforeSceneLoad.AddListener([session] { session->SavePlayer(); });
  kit->FadeScene(-1, kFadeSeconds, Color::black());
}

// ---- end of a run ----

void GameUI::ShowGameOverWithHighscore() {
  int score = controller ? controller->GetScore() : 0;
  SaveManager* saves = SaveManager::Instance.get();
  // The old best has to be read before the record is updated. Read afterwards, a new best would
  // equal the score and take the plain game-over path. With no save it counts as 0, so any
  // positive score gets the count-up.
  int best = (saves && saves->CurrentSave) ? saves->CurrentSave->highScore : 0;
  Log::Info([score] { return "Game over at score " + std::to_string(score); });
  if (saves && saves->CurrentSave) {
    if (score > best) saves->CheckAndUpdateBestScore(score);
    // Also runs when the score is no record, so other changes to the record, such as spent coins,
    // are written at the end of the run.
    saves->SaveData_device();
  }
  // A tie is not a new best: with a record of 20, a score of 20 goes straight to game over and 21
  // to the count-up.
  if (score <= best) {
    ShowGameOver();
    return;
  }
  HUD_View->Hide(false);
  SaveMe_View->Hide(false);
  GameOver_View->Hide(false);
  Highscore_View->Show(false);
}

// Reached straight from the end of a run, from the count-up's OK button and from the end of the
// gift, so it hides every other panel whichever was up. After a new best the record already holds
// the new score.
void GameUI::ShowGameOver() {
  SaveManager* saves = SaveManager::Instance.get();
  int best = (saves && saves->CurrentSave) ? saves->CurrentSave->highScore : 0;
  GameOverView_label_highscore->text = std::to_string(best);
  Highscore_View->Hide(false);
  HUD_View->Hide(false);
  reward_view->Hide(false);
  SaveMe_View->Hide(false);
  GameOver_View->Show(false);
}

// Set as the panel starts to appear, so an earlier number isn't seen before the count begins.
void GameUI::OnHighScoreShowViewStart() { HighscoreView_label_highscore->text = "0"; }

void GameUI::OnHighScoreShowViewCompleted() { StartCoroutine(HighscoreCountUp()); }

Routine GameUI::HighscoreCountUp() {
  // With nothing selected, a submit key has no button to press during the count. The OK button
  // gets the selection at the end.
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(nullptr);
  int score = controller ? controller->GetScore() : 0;
  Text* label = HighscoreView_label_highscore;
  Transform& ok = HighscoreView_btn_ok->transform();
  label->text = "0";
  HighscoreView_btn_ok->gameObject().SetActive(false);
  // The button is shrunk to nothing while inactive, so that the later scale tween makes it grow
  // from zero.
  ok.set_localScale(Vector3::zero());
  co_await WaitForSecondsRealtime{kCountUpDelay};

  // The tween reads its start value from this member and writes each step back to it. It is reset
  // first, or a second count would start from the old score.
  countUpValue_ = 0;
  // The easing is fast at first and slow at the end: for a score of 40 the label reads 30 after
  // half the time, as 40 x (1 - 0.5 x 0.5).
  Tween::ToInt([this] { return countUpValue_; },
               [this, label](int v) {
                 countUpValue_ = v;
                 label->text = std::to_string(v);
               },
               score, kCountUpSeconds)
      .SetEase(Ease::OutQuad)
      .SetTarget(label);
  co_await Yielders::Get(kCountUpSeconds);

  Tween::PunchScale(label->transform(), {0.3f, 0.3f, 0.3f}, kPunchSeconds, 10, 1.0f);
  co_await Yielders::Get(kAfterStepSeconds);

  HighscoreView_btn_ok->gameObject().SetActive(true);
  Tween::Scale(ok, 1.0f, kOkButtonSeconds).SetEase(Ease::OutBack);
  // Shorter than the button's 0.3 s of growth, so OK can be used before it reaches full size.
  co_await Yielders::Get(kBeforeSelectSeconds);
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&HighscoreView_btn_ok->gameObject());
}

// ---- game-over buttons ----

void GameUI::LeaveTo(int sceneIndex) {
  TransitionKit* kit = TransitionKit::Get.get();
  if (!kit || kit->IsWorking()) return;
  // The ad is asked for once the screen is covered, just before the scene changes.
  // ShowInterstitial is static, so the listener needs no pointer to this component.
  kit->BeforeSceneLoad.AddListener([] { ShowInterstitial(); });
  kit->FadeScene(sceneIndex, kFadeSeconds, Color::black());
}

void GameUI::GameoverView_OnClickMenu() { LeaveTo(kMenuScene); }
void GameUI::GameoverView_OnClickRestart() { LeaveTo(kGameScene); }

void GameUI::GameoverView_OnClickReward() {
  if (!RewardAvailable()) {
    VeskAndroid::ShowToast("No ads available", true);
    return;
  }
  Handle<GameUI> self = this;
  SetRewardAnalyticsListener([self] {
    if (self) self->reward_fishes_analytics();
  });
  ShowRewarded([self] {
    if (self) self->OnClaimReward_GetRandomCoins();
  });
}

void GameUI::reward_fishes_analytics() { sdk::analytics::Analytics::LogEvent("get_random_coins"); }

void GameUI::OnClaimReward_GetRandomCoins() {
  // The gift is credited and saved at the reward itself; the routine only shows it counting up.
  pendingGift_ = Random::Range(kMinGift, kMaxGift + 1);
  SaveManager* saves = SaveManager::Instance.get();
  if (saves && saves->CurrentSave) {
    Log::Info([gift = pendingGift_] { return "Gift of " + std::to_string(gift) + " fish coins"; });
    saves->CurrentSave->coins += pendingGift_;
    saves->SaveData_device();
    RefreshCoinsLabel();
  }
  // The routine takes its number from pendingGift_, so the draw above has to come before this
  // call.
  StartCoroutine(RewardClaim());
}

// Shakes the box, pops it, counts up the coins and then waits for input or a timeout. The closing
// ShowGameOver takes the gift panel down and brings back the game-over panel hidden here.
Routine GameUI::RewardClaim() {
  int reward = pendingGift_;
  Transform* box = RewardView_animated_gift_box;
  GameOver_View->Hide(false);
  // An earlier gift ends with the box off and the panel and sunburst on, so all three are put back
  // before the view shows.
  RewardView_PanelReward->SetActive(false);
  RewardView_sunburts->SetActive(false);
  box->gameObject().SetActive(true);
  reward_view->Show(false);

  double start = Time::time;
  while (Time::time - start < kShakeSeconds) {
    // Each pose is drawn afresh, with every axis scaled on its own, and held for 0.07 s. Two
    // seconds give at most 29 poses.
    box->set_localRotationZ(Random::Range(-kShakeAngle, kShakeAngle));
    box->set_localScale({Random::Range(kShakeMinScale, kShakeMaxScale), Random::Range(kShakeMinScale, kShakeMaxScale),
                         Random::Range(kShakeMinScale, kShakeMaxScale)});
    co_await Yielders::Get(kShakeStep);
  }

  start = Time::time;
  // The pop grows from whatever scale the last shake pose left, so the box doesn't jump.
  Vector3 s0 = box->localScale();
  while (Time::time - start < kPopSeconds) {
    // The growth is spread over 0.2 s but the loop ends at 0.15 s, so t stays below 0.75: a box
    // starting at scale 1 is hidden before it reaches 1.75.
    float t = Mathf::Clamp01(static_cast<float>(Time::time - start) / kPopScaleTime);
    box->set_localScale(s0 + (Vector3{2, 2, 2} - s0) * t);
    co_await NextFrame{};
  }

  box->gameObject().SetActive(false);
  RewardView_sunburts->SetActive(true);
  Transform& sun = RewardView_sunburts->transform();
  // The turn below loops without end, so one from an earlier gift may still be running; two of
  // them would drive the same rotation.
  Tweens::Kill(&sun);
  sun.set_localRotationZ(0);
  Tween::LocalRotate(sun, 360.0f, kSunburstTurnSeconds, RotateMode::FullTurns)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);

  RewardView_reward_text->text = "0";
  RewardView_PanelReward->SetActive(true);
  // One coin per step: a gift of 7 counts up in about 7 x 0.03 = 0.21 s.
  for (int i = 1; i <= reward; ++i) {
    RewardView_reward_text->text = std::to_string(i);
    co_await Yielders::Get(kCountStep);
  }

  // Input is not looked at during this pause, so the result stays readable. With no input the
  // panel closes about six seconds after the count.
  co_await Yielders::Get(kRewardPause);
  float timer = 0;
  while (true) {
    timer += Time::deltaTime;
    if (Input::anyKey() || Input::touchCount() >= 2 || timer > kAutoCloseSeconds) break;
    co_await NextFrame{};
  }
  ShowGameOver();
}

// ---- praise labels ----

void GameUI::ShowGood() { AnimateLabel(label_Good); }
void GameUI::ShowExcellent() { AnimateLabel(label_Excellent); }

// Shows one label and turns the other off, so two praises never overlap on screen.
void GameUI::AnimateLabel(Text* label) {
  label_Good->gameObject().SetActive(false);
  label_Excellent->gameObject().SetActive(false);
  label->gameObject().SetActive(true);
  Transform& tr = label->transform();
  tr.set_localScale(Vector3::zero());
  label->color = label->color.WithAlpha(0);
  // The sequence is tied to the label and the scaling acts on its transform, so both are cleared.
  // An old sequence left running would switch the label off in the middle of the new praise.
  Tweens::Kill(label);
  Tweens::Kill(&tr);

  // Join runs the fade-in beside the first scale; the other steps follow one another. With the
  // default times that makes 1.0 + 0.2 + 0.2 + 0.4 + 0.6 + 0.3 = 2.7 s, and the final shrink
  // happens when the label is already transparent.
  Sequence s = Sequence::Create();
  s.Append(Tween::Scale(tr, originalScale, appearScaleTime).SetEase(Ease::OutBack))
      .Join(UiTween::Fade(*label, 1.0f, appearScaleTime))
      .Append(Tween::Scale(tr, originalScale * pulseScale, pulseTime).SetEase(Ease::OutQuad))
      .Append(Tween::Scale(tr, originalScale, pulseTime).SetEase(Ease::InQuad))
      .AppendInterval(delayBeforeFade)
      .Append(UiTween::Fade(*label, 0.0f, fadeOutTime))
      .Append(Tween::Scale(tr, Vector3::zero(), fadeOutTime * 0.5f));
  // The label is the sequence's target: if it goes first the sequence ends quietly, without the
  // callback, so a plain pointer is safe here (and fits the callback's own storage: no allocation
  // per landing).
  s.SetTarget(label).OnComplete([label] { label->gameObject().SetActive(false); });
}

void GameUI::OnDestroy() { ClearRewardAnalyticsListener(); }

// ---- ads ----

bool GameUI::RewardAvailable() {
  // A missing ads manager counts as no ad, so the click handlers show their toast.
  AdsManager* ads = AdsManager::Instance.get();
  return ads && ads->IsRewardVideoAvailable();
}

void GameUI::ShowRewarded(std::function<void()> onReward) {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  // Each request gets its own list holding just this reward, so an earlier request's reward can't
  // be granted with it.
  EventList<> continueReward;
  continueReward.AddListener(*this, std::move(onReward));  // never called once the scene is gone
  ads->ShowRewardedVideo(std::move(continueReward));
}

void GameUI::ShowInterstitial() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitialIfAble();
}

void GameUI::SetRewardAnalyticsListener(std::function<void()> listener) {
  AdsManager* ads = AdsManager::Instance.get();
  RewardedAdsHandler* rewarded = ads ? ads->GetRewardHandler() : nullptr;
  if (!rewarded) return;
  // The offer and the gift share this list. Without the clearing, a gift claimed after an ad
  // continue would send the offer's event too.
  rewarded->OnCompletedRewardAnalyticsCallback.RemoveAllListeners();
  rewardAnalyticsListener_ = rewarded->OnCompletedRewardAnalyticsCallback.AddListener(*this, std::move(listener));
}

void GameUI::ClearRewardAnalyticsListener() {
  if (rewardAnalyticsListener_ == 0) return;
  AdsManager* ads = AdsManager::Instance.get();
  if (RewardedAdsHandler* rewarded = ads ? ads->GetRewardHandler() : nullptr)
    rewarded->OnCompletedRewardAnalyticsCallback.RemoveListener(rewardAnalyticsListener_);
  // Cleared even when the ads manager is already gone, so a second call returns at once.
  rewardAnalyticsListener_ = 0;
}

}  // namespace game
