/*
 * Runs a banner as a few flags that its public calls set, with Refresh turning them into a show or
 * hide on HouseAdOverlay. Load results and clicks travel through EventQueue, so listeners run
 * after the causing call has returned. The callbacks given to the queue and the overlay hold weak
 * pointers, which lets the banner die while work is pending.
 */
#include "sdk/admediation/banner_ad.h"

#include <algorithm>

#include "engine/core/log.h"
#include "sdk/admediation/event_queue.h"
#include "sdk/admediation/house_ad_overlay.h"
#include "sdk/admediation/mediation.h"

namespace sdk::admediation {
namespace {

constexpr double kBannerEcpm = 0.5;  // dollars per thousand impressions, or the floor when higher

}  // namespace

std::shared_ptr<BannerAd> BannerAd::Create(const std::string& adUnitId, const AdConfig& config) {
  auto ad = std::make_shared<BannerAd>();
  ad->adUnitId_ = adUnitId;
  ad->config_ = config;
  return ad;
}

// The overlay keeps this object's address as the owner, so it must be cleared before the address
// dies.
BannerAd::~BannerAd() { HouseAdOverlay::HideBanner(this); }

void BannerAd::LoadAd() {
  if (destroyed_ || loading_) return;
  std::weak_ptr<BannerAd> weak = weak_from_this();
  AdError error;
  if (!Mediation::isInitialized()) error = {AdErrorCodes::kInitFailure, "The SDK is not initialised"};
  else if (adUnitId_.empty()) error = {AdErrorCodes::kInitFailure, "No ad unit id"};
  else if (Mediation::simulation().failLoads) error = {Mediation::simulation().loadFailCode, "No fill"};
  const bool early = error.code == AdErrorCodes::kInitFailure;
  loading_ = true;
  engine::Debug::Log("[AdMediation] loading banner " + adUnitId_);
  // Code 508 skips the load time, while a simulated no-fill takes as long as a successful load.
  EventQueue::Enqueue(early ? 0 : Mediation::simulation().loadSeconds, [weak, error] {
    auto ad = weak.lock();
    if (!ad || ad->destroyed_) return;
    ad->loading_ = false;
    if (error.code != 0) {
      ad->OnAdLoadFailed.Invoke(error);
      return;
    }
    ad->loaded_ = true;
    ad->info_ = AdInfo{.adUnitId = ad->adUnitId_, .adFormat = "banner"};
    // Turns an eCPM into dollars for one impression: a floor of 0.01 loses to 0.5 and gives
    // 0.0005, a floor of 2 gives 0.002.
    ad->info_.revenue = std::max(ad->config_.bidFloor, kBannerEcpm) / 1000.0;
    // Comes before the event so that a listener already sees isShowing true when ShowAd was called
    // first.
    ad->Refresh();
    ad->OnAdLoaded.Invoke(ad->info_);
  });
}

void BannerAd::ShowAd() {
  wanted_ = true;
  Refresh();
}

void BannerAd::HideAd() {
  wanted_ = false;
  Refresh();
}

void BannerAd::DestroyAd() {
  destroyed_ = true;
  Refresh();
}

bool BannerAd::isShowing() const { return !destroyed_ && wanted_ && loaded_ && HouseAdOverlay::BannerShowing(this); }

void BannerAd::Refresh() {
  if (destroyed_ || !wanted_ || !loaded_) {
    HouseAdOverlay::HideBanner(this);
    return;
  }
  std::weak_ptr<BannerAd> weak = weak_from_this();
  HouseAdOverlay::ShowBanner(this, [weak] {
    auto ad = weak.lock();
    if (!ad) return;
    AdInfo info = ad->info_;
    EventQueue::Enqueue(0, [weak, info] {
      if (auto a = weak.lock()) a->OnAdClicked.Invoke(info);
    });
  });
}

}  // namespace sdk::admediation
