// The two full-screen ad objects of the mediation SDK: the interstitial and the rewarded ad.
// Create one per ad unit and keep the shared pointer; events of a dropped object are discarded.
// Load takes SimulationDef::loadSeconds of real time and raises OnAdLoaded or OnAdLoadFailed;
// IsAdReady is true only while a loaded ad waits to be shown; ShowAd puts a house ad on screen
// (HouseAdOverlay) and raises OnAdDisplayed and OnImpressionRevenue, later OnAdClicked, OnAdRewarded
// (rewarded, once, when its countdown runs out) and OnAdClosed; a show that cannot happen raises
// OnAdDisplayFailed. Every event arrives on a later frame, in order, on the main thread.
//   auto ad = RewardedAd::Create("r7k2m9q4x1c8v3b5", AdConfig{.bidFloor = 0.25});
//   ad->OnAdRewarded.AddListener([](const AdInfo&, const Reward& r) { Grant(r.amount); });
//   ad->LoadAd();  ...  if (ad->IsAdReady()) ad->ShowAd();
#pragma once
#include <memory>
#include <string>

#include "engine/core/event_list.h"
#include "sdk/admediation/ad_types.h"

namespace sdk::admediation {

// What both full-screen formats keep about their ad (internal to the SDK).
struct FullscreenAdState {
  std::string adUnitId;
  AdConfig config;
  bool loading = false;
  bool ready = false;
  bool showing = false;
  int loads = 0;
  AdInfo info;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  // A new interstitial for `adUnitId`; nothing is loaded yet.
  static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId, const AdConfig& config = {});
  // Starts loading; ignored while a load runs. Fails (later) before the SDK's init success,
  // while this ad shows (1037), with no ad unit id, or when loads are set to fail.
  void LoadAd();
  bool IsAdReady() const;
  // Shows the loaded ad; an empty placement is the default one.
  void ShowAd(const std::string& placementName = "");
  const std::string& adUnitId() const { return state_.adUnitId; }
  const AdConfig& config() const { return state_.config; }

  engine::EventList<const AdInfo&> OnAdLoaded;
  engine::EventList<const AdError&> OnAdLoadFailed;
  engine::EventList<const AdInfo&> OnAdDisplayed;
  engine::EventList<const AdError&, const AdInfo&> OnAdDisplayFailed;
  engine::EventList<const AdInfo&> OnAdClicked;
  engine::EventList<const AdInfo&> OnAdClosed;
  // A load while an ad was ready replaced it with another one.
  engine::EventList<const AdInfo&> OnAdInfoChanged;
  // The impression was paid (AdInfo::revenue), right after OnAdDisplayed.
  engine::EventList<const AdInfo&> OnImpressionRevenue;

  FullscreenAdState state_;  // internal
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  // A new rewarded ad for `adUnitId`; nothing is loaded yet.
  static std::shared_ptr<RewardedAd> Create(const std::string& adUnitId, const AdConfig& config = {});
  // Starts loading; ignored while a load runs. Fails (later) before the SDK's init success,
  // with no ad unit id, or when loads are set to fail.
  void LoadAd();
  bool IsAdReady() const;
  // Shows the loaded ad; an empty placement is the default one.
  void ShowAd(const std::string& placementName = "");
  const std::string& adUnitId() const { return state_.adUnitId; }
  const AdConfig& config() const { return state_.config; }

  engine::EventList<const AdInfo&> OnAdLoaded;
  engine::EventList<const AdError&> OnAdLoadFailed;
  engine::EventList<const AdInfo&> OnAdDisplayed;
  engine::EventList<const AdError&, const AdInfo&> OnAdDisplayFailed;
  // The user watched to the end: the only proof that the reward was earned. Once per show.
  engine::EventList<const AdInfo&, const Reward&> OnAdRewarded;
  engine::EventList<const AdInfo&> OnAdClicked;
  engine::EventList<const AdInfo&> OnAdClosed;
  engine::EventList<const AdInfo&> OnAdInfoChanged;
  engine::EventList<const AdInfo&> OnImpressionRevenue;

  FullscreenAdState state_;  // internal
};

}  // namespace sdk::admediation
