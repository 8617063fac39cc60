/*
 * Implements both full-screen formats with one pair of templates, Load and Show, that work on the
 * state_ of either class. A successful load sets ready, Show trades ready for showing, and the
 * overlay's close callback clears showing, so one load pays for one show. Events go out through
 * Later, which queues them behind a weak pointer. A load changes the state inside its queued
 * callback, just before the event is raised.
 */
#include "sdk/admediation/fullscreen_ads.h"

#include <algorithm>

#include "engine/core/log.h"
#include "sdk/admediation/event_queue.h"
#include "sdk/admediation/house_ad_overlay.h"
#include "sdk/admediation/mediation.h"

namespace sdk::admediation {
namespace {

// House ads pay this eCPM (dollars per thousand impressions), or the bid floor when higher.
constexpr double kInterstitialEcpm = 4.0;
constexpr double kRewardedEcpm = 8.0;

// Settles the format at compile time, so Load and Show need no flag for it in the state.
template <class Ad>
constexpr bool kRewarded = std::is_same_v<Ad, RewardedAd>;

template <class Ad>
const char* Format() {
  return kRewarded<Ad> ? "rewarded" : "interstitial";
}

void Log(const std::string& line) { engine::Debug::Log("[AdMediation] " + line); }

// Runs `fn(ad)` on a later frame if the ad still exists then.
template <class Ad, class Fn>
void Later(Ad& ad, double delay, Fn fn) {
  std::weak_ptr<Ad> weak = ad.weak_from_this();
  EventQueue::Enqueue(delay, [weak, fn = std::move(fn)] {
    if (auto locked = weak.lock()) fn(*locked);
  });
}

// Leaves loading untouched, so a refused load does not block the next LoadAd, and each refused
// call reports its own failure.
template <class Ad>
void FailLoad(Ad& ad, AdError error) {
  Later(ad, 0, [error](Ad& a) { a.OnAdLoadFailed.Invoke(error); });
}

template <class Ad>
void Load(Ad& ad) {
  auto& st = ad.state_;
  if (st.loading) {
    Log(std::string(Format<Ad>()) + " " + st.adUnitId + " is already loading.");
    return;
  }
  // A rewarded ad skips this test and may load its successor while it is on screen.
  if (!kRewarded<Ad> && st.showing) {
    FailLoad(ad, {AdErrorCodes::kInterstitialLoadConflict, "Cannot load an interstitial while another is showing"});
    return;
  }
  if (!Mediation::isInitialized()) {
    FailLoad(ad, {AdErrorCodes::kInitFailure, "The SDK is not initialised"});
    return;
  }
  if (st.adUnitId.empty()) {
    FailLoad(ad, {AdErrorCodes::kInitFailure, "No ad unit id"});
    return;
  }
  const SimulationDef& sim = Mediation::simulation();
  st.loading = true;
  // Both the outcome and its code are fixed when the load starts, so changing the simulation
  // during the wait affects only later loads.
  const bool fail = Mediation::DrawLoadFailure();
  const int code = sim.loadFailCode;
  Log("loading " + std::string(Format<Ad>()) + " " + st.adUnitId);
  Later(ad, sim.loadSeconds, [fail, code](Ad& a) {
    auto& s = a.state_;
    s.loading = false;
    if (fail) {
      a.OnAdLoadFailed.Invoke(AdError{code, "No fill"});
      return;
    }
    const bool replaced = s.ready;
    s.ready = true;
    ++s.loads;
    s.info = AdInfo{};
    s.info.adUnitId = s.adUnitId;
    s.info.adFormat = Format<Ad>();
    // With a rewarded floor of 0.25 the 8.0 eCPM wins and one impression is worth 0.008; a floor
    // of 12 gives 0.012.
    s.info.revenue = std::max(s.config.bidFloor, kRewarded<Ad> ? kRewardedEcpm : kInterstitialEcpm) / 1000.0;
    s.info.loadNumber = s.loads;
    // Passes a copy, because a listener may call ShowAd inside OnAdLoaded and that writes the
    // placement into state_.info.
    AdInfo info = s.info;
    a.OnAdLoaded.Invoke(info);
    if (replaced) a.OnAdInfoChanged.Invoke(info);
  });
}

template <class Ad>
void Show(Ad& ad, const std::string& placementName) {
  auto& st = ad.state_;
  // A refused show reports the last loaded ad, or an empty AdInfo when nothing has loaded yet.
  AdInfo info = st.info;
  if (!st.ready) {
    AdError error = kRewarded<Ad> ? AdError{AdErrorCodes::kNoRewardedAd, "No available rewarded video ads to show"}
                                  : AdError{AdErrorCodes::kNoFill, "No ads to show"};
    Later(ad, 0, [error, info](Ad& a) { a.OnAdDisplayFailed.Invoke(error, info); });
    return;
  }
  if (HouseAdOverlay::IsShowing()) {
    AdError error =
        kRewarded<Ad>
            ? AdError{AdErrorCodes::kRewardedConflict, "Cannot show a rewarded video while another is showing"}
            : AdError{AdErrorCodes::kInterstitialConflict, "Cannot show an interstitial while another is showing"};
    Later(ad, 0, [error, info](Ad& a) { a.OnAdDisplayFailed.Invoke(error, info); });
    return;
  }
  // Ready is used up here, before the overlay opens, so a second ShowAd fails until another load
  // succeeds.
  st.ready = false;
  st.showing = true;
  st.info.placementName =
      placementName.empty() ? std::string("default") : placementName;
  info = st.info;
  std::weak_ptr<Ad> weak = ad.weak_from_this();
  HouseAdView view;
  view.rewarded = kRewarded<Ad>;
  view.countdownSeconds = kRewarded<Ad> ? Mediation::simulation().rewardedSeconds : 0;
  view.onClick = [weak, info] {
    if (auto a = weak.lock()) Later(*a, 0, [info](Ad& x) { x.OnAdClicked.Invoke(info); });
  };
  // InterstitialAd has no OnAdRewarded, so this branch must be dropped at compile time for it; a
  // plain if would not build.
  if constexpr (kRewarded<Ad>) {
    Reward reward = Mediation::simulation().reward;
    view.onRewardEarned = [weak, info, reward] {
      if (auto a = weak.lock()) Later(*a, 0, [info, reward](Ad& x) { x.OnAdRewarded.Invoke(info, reward); });
    };
  }
  view.onClose = [weak, info] {
    if (auto a = weak.lock()) {
      // Cleared at once, not with the event, so an interstitial can load again as soon as the
      // overlay has closed.
      a->state_.showing = false;
      Later(*a, 0, [info](Ad& x) { x.OnAdClosed.Invoke(info); });
    }
  };
  HouseAdOverlay::Open(std::move(view));
  Log("showing " + std::string(Format<Ad>()) + " " + st.adUnitId + " (" + info.placementName + ")");
  Later(ad, 0, [info](Ad& a) {
    a.OnAdDisplayed.Invoke(info);
    a.OnImpressionRevenue.Invoke(info);
  });
}

}  // namespace

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnitId, const AdConfig& config) {
  auto ad = std::make_shared<InterstitialAd>();
  ad->state_.adUnitId = adUnitId;
  ad->state_.config = config;
  return ad;
}

void InterstitialAd::LoadAd() { Load(*this); }
bool InterstitialAd::IsAdReady() const { return state_.ready; }
void InterstitialAd::ShowAd(const std::string& placementName) { Show(*this, placementName); }

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& adUnitId, const AdConfig& config) {
  auto ad = std::make_shared<RewardedAd>();
  ad->state_.adUnitId = adUnitId;
  ad->state_.config = config;
  return ad;
}

void RewardedAd::LoadAd() { Load(*this); }
bool RewardedAd::IsAdReady() const { return state_.ready; }
void RewardedAd::ShowAd(const std::string& placementName) { Show(*this, placementName); }

}  // namespace sdk::admediation
