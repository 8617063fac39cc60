// The game's one entry point to advertising. Created before the first scene loads on the object
// "AdsManager", which survives every scene change; it owns the country lookup, the interstitial
// and rewarded pacing handlers, the TV frame-rate guard, and (from its first frame) the network
// monitor and the session tracker. The splash hands it the age, then calls SetupBeforeInitialize
// (consent and audience flags from the privacy region and the age) and Initialize (the SDK with
// the build's app key and ad units); the game asks it for interstitials and rewarded ads.
//   AdsManager::Instance->user_age->SetValue(age);
//   AdsManager::Instance->SetupBeforeInitialize();
//   AdsManager::Instance->Initialize(appKey, screenAdUnit, rewardedUnit, bannerUnit);
//   AdsManager::Instance->GetInterstitialAdsHandler()->cache_interstitial();   // end of a run
//   AdsManager::Instance->ShowInterstitialIfAble();                            // leaving game over
//   if (AdsManager::Instance->IsRewardVideoAvailable()) AdsManager::Instance->ShowRewardedVideo(onReward);
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "game/persistence/persistent_values.h"

namespace sdk::admediation {
class BannerAd;
}

namespace game {

class AndroidTVFrameRateManager;
class InterstitialAdsHandler;
class LocationHelp;
class NetworkMonitor;
class RewardedAdsHandler;
class SessionTracker;

class AdsManager : public engine::Component {
 public:
  static constexpr const char* kConsentKey = "IsUserConsentGranted";
  // Longest wait (real seconds) for the country lookup before consent follows the device language.
  static constexpr double kRegionWaitSeconds = 5.0;

  // The one facade; null before start-up.
  static inline engine::Handle<AdsManager> Instance;

  engine::Handle<NetworkMonitor> networkMonitor;    // added when the component starts
  engine::Handle<SessionTracker> sessionTracker;    // added when the component starts
  engine::Handle<game::AndroidTVFrameRateManager> AndroidTVFrameRateManager;
  engine::Handle<LocationHelp> Location;
  engine::Handle<InterstitialAdsHandler> interstitialAdsHandler;
  engine::Handle<RewardedAdsHandler> rewardedAdsHandler;
  std::shared_ptr<sdk::admediation::BannerAd> bannerAd;  // null until the first load
  std::unique_ptr<PersistentInt> user_age;               // "user_age", default 16
  std::string appKey, bannerAdUnitId, interstitialId, rewardAdUnitId;

  // Start-up hook (before the first scene loads): the "AdsManager" object with its components.
  static void AutoInit();

  // Passes consent and audience flags for the age in user_age to the ad SDK; must precede
  // Initialize. While the country lookup runs, waits for it in the background (up to
  // kRegionWaitSeconds of real time, then the lookup's offline substitute country) and holds
  // Initialize back until the flags are set.
  void SetupBeforeInitialize();
  // Starts the ad SDK with the app key and the three ad unit ids (interstitial, rewarded, banner).
  void Initialize(const std::string& appKey, const std::string& screen_ad_id, const std::string& reward_key_id,
                  const std::string& banner_key_id);
  // The SDK reported a successful initialisation (never cleared).
  bool SDK_Initialize() const { return initializeSuccess_; }
  // True while consent waits for the country lookup.
  bool consentPending() const { return consentPending_; }

  RewardedAdsHandler* GetRewardHandler() const;
  InterstitialAdsHandler* GetInterstitialAdsHandler() const;

  // The interstitial handler's cache_interstitial.
  void cache_interstitial();
  // Shows a loaded interstitial when the pacing allows it now.
  void ShowInterstitialIfAble();
  // The rewarded handler's cache_reward.
  void cache_reward_ad();
  bool IsRewardVideoAvailable();
  // Shows the loaded rewarded ad; `continueReward` runs when the reward is granted.
  void ShowRewardedVideo(engine::EventList<> continueReward);
  bool WatchedRewardAdRecently();
  // Rewards granted in the current hourly window.
  int rewards_per_hour() const;
  // Rewards of the current daily window per session of the current hourly window, 0..1.
  float GetRewardAdEngagementRate() const;

  // The stored consent (absent reads as refused).
  bool IsUserConsentGranted() const;
  // Stores consent as 1 or 0 (not flushed).
  void SetUserConsentGranted(bool consent);

  // Shows the banner, loading it first when there is none yet (a later call shows it).
  void ShowBanner();
  void HideBanner();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool RegionKnown() const;
  void ApplyConsent(bool gdpr, bool coppa);
  engine::Routine ConsentAfterRegion();
  void StartSdk();
  void OnInitSuccess();
  void LoadBanner();

  bool initializeSuccess_ = false;
  bool initHandlersSubscribed_ = false;
  bool consentPending_ = false;
  bool initPending_ = false;  // Initialize waits for the consent flags
};

}  // namespace game
