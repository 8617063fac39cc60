// The banner ad object of the mediation SDK: a strip along the bottom of the window
// (HouseAdOverlay), shown once it has loaded and ShowAd was called, until HideAd or DestroyAd.
// Create one per ad unit and keep the shared pointer; dropping it takes the strip off screen.
// Events arrive on a later frame on the main thread.
//   auto banner = BannerAd::Create("b4n9x2k7q1m8z3c6", AdConfig{.bidFloor = 0.01});
//   banner->OnAdLoaded.AddListener([](const AdInfo&) {});  banner->LoadAd();  banner->ShowAd();
#pragma once
#include <memory>
#include <string>

#include "engine/core/event_list.h"
#include "sdk/admediation/ad_types.h"

namespace sdk::admediation {

class BannerAd : public std::enable_shared_from_this<BannerAd> {
 public:
  // A new banner for `adUnitId`; nothing is loaded or shown yet.
  static std::shared_ptr<BannerAd> Create(const std::string& adUnitId, const AdConfig& config = {});
  ~BannerAd();
  // Starts loading (SimulationDef::loadSeconds); fails like the full-screen ads do.
  void LoadAd();
  // Shows the strip (at once when loaded, else as soon as it loads).
  void ShowAd();
  void HideAd();
  // Takes the strip off screen for good; later calls do nothing.
  void DestroyAd();

  bool isLoaded() const { return loaded_; }
  // True while the strip is on screen.
  bool isShowing() const;
  const std::string& adUnitId() const { return adUnitId_; }
  const AdConfig& config() const { return config_; }

  engine::EventList<const AdInfo&> OnAdLoaded;
  engine::EventList<const AdError&> OnAdLoadFailed;
  engine::EventList<const AdInfo&> OnAdClicked;

 private:
  void Refresh();
  std::string adUnitId_;
  AdConfig config_;
  bool loading_ = false, loaded_ = false, wanted_ = false, destroyed_ = false;
  AdInfo info_;
};

}  // namespace sdk::admediation
