// The rewarded ad of the mediation SDK and the policy of when one may be requested: a master
// switch, hourly and daily caps (weekend variants), a 45 s request cooldown, a back-off growing
// 1.5 times per failed load and a cooldown after each granted reward, all kept in the preference
// store. When the SDK reports the reward, it counts it, runs the caller's continuation (the
// save-me continue, the coin gift) and then the analytics listeners.
// A component on the ads facade's object (AdsManager adds it and links itself).
//   engine::EventList<> onReward;  onReward.AddListener(*this, [this] { GiveCoins(); });
//   AdsManager::Instance->ShowRewardedVideo(onReward);
// Scene components add their listeners with themselves as owner, so a listener on these
// process-long lists never outlives its scene.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "game/persistence/persistent_resettable_timer.h"
#include "game/persistence/persistent_values.h"
#include "sdk/admediation/ad_types.h"

namespace sdk::admediation {
class RewardedAd;
}

namespace game {

class AdsManager;

class RewardedAdsHandler : public engine::Component {
 public:
  static constexpr int kRequestCooldownSeconds = 45;

  // Run after every granted reward, after the continuation; the game clears it and adds its own
  // analytics listener before each show.
  engine::EventList<> OnCompletedRewardAnalyticsCallback;
  // The continuation of the current show (none before the first show_reward).
  std::optional<engine::EventList<>> OnCompletedRewardCallback;
  // Run after each successful load.
  engine::EventList<> OnLoadAdCallback;
  // Run after each failed load with the SDK's error.
  engine::EventList<const sdk::admediation::AdError&> newOnLoadFailCallback;

  // Stores the facade (valid for the whole process).
  void SetAdsManager(AdsManager* adsManager) { _ads_manager = adsManager; }
  // Creates the ad object with the country's bid floor (on the SDK's init success); a second
  // call keeps the first object.
  void InitializeReward(const std::string& reward_unit_id);
  // Requests a rewarded ad when every gate allows it (one info line per refusal).
  void cache_reward();
  // A loaded rewarded ad waits to be shown (false, with a line, before the SDK's init success).
  bool is_available();
  // Whether a loaded rewarded ad waits to be shown (false before the ad object exists).
  bool IsReady() const;
  // Shows the loaded ad; `continueReward` replaces the continuation and runs when the reward is
  // granted.
  void show_reward(engine::EventList<> continueReward);
  // A reward was granted less than "reward_ad_watch_recently" seconds (default 120) ago.
  bool WatchedRewardAdRecently();
  // When the request cooldown, the back-off and the reward cooldown are all over, for display
  // (never writes).
  engine::DateTime PeekNextRequestTime() const;
  int SuccedLoad() const;
  int FailLoad() const;
  // Rewards granted in the current hourly and daily windows.
  int RewardsPerHour() const;
  int RewardsPerDay() const;

  void Start() override;

  // SDK events (public for tests that play the SDK's part).
  void OnAdLoaded(const sdk::admediation::AdInfo& info);
  void OnAdLoadFailed(const sdk::admediation::AdError& error);
  void OnAdDisplayed(const sdk::admediation::AdInfo& info);
  void OnAdDisplayFailed(const sdk::admediation::AdError& error, const sdk::admediation::AdInfo& info);
  void OnAdRewarded(const sdk::admediation::AdInfo& info, const sdk::admediation::Reward& reward);
  void OnAdClosed(const sdk::admediation::AdInfo& info);
  void OnAdClicked(const sdk::admediation::AdInfo& info);
  void OnAdInfoChanged(const sdk::admediation::AdInfo& info);

 private:
  // Builds the persistent values (when the component starts, or at the first use before that).
  void Bind();
  bool DidNotExceedNumberOfRewards();
  void SetAdRequestCooldown(int seconds);
  bool IsRewardRequestCooldown();
  bool IsInFailCooldown();
  bool IsRewardRecentlyShown();

  AdsManager* _ads_manager = nullptr;
  std::shared_ptr<sdk::admediation::RewardedAd> rewardedAd;
  std::unique_ptr<PersistentInt> NumberOfRewardsPerDay;
  std::unique_ptr<PersistentInt> NumberOfRewardsPerHour;
  std::unique_ptr<PersistentInt> rewardLoadCount;
  std::unique_ptr<PersistentInt> rewardFailLoadCount;
  std::unique_ptr<PersistentResettableTimer> hourlyReset;
  std::unique_ptr<PersistentResettableTimer> dailyReset;
  std::unique_ptr<PersistentDateTime> lastTimeRewardWasSeen;
  std::unique_ptr<PersistentDateTime> lastDateTimeRequest;
  std::unique_ptr<PersistentTimeSpan> requestCooldown;
  std::unique_ptr<PersistentTimeSpan> failCooldown;
};

}  // namespace game
