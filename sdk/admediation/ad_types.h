// Plain records the mediation SDK hands to its listeners: the error of a failed init, load or
// show, the description of a loaded ad, the reward of a rewarded ad, and the configuration an ad
// object is created with. Error codes are the SDK's own numbers (508 init failure, 509 no fill ...).
//   auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6", AdConfig{.bidFloor = 0.45});
#pragma once
#include <string>

namespace sdk::admediation {

// Error codes the desktop SDK reports.
namespace AdErrorCodes {
inline constexpr int kInitFailure = 508;           // bad app key, init refused, or not initialised
inline constexpr int kNoFill = 509;                // no ad to show (a forced load failure, a show when not ready)
inline constexpr int kRewardedConflict = 1022;     // a rewarded ad while another full-screen ad shows
inline constexpr int kNoRewardedAd = 1023;         // show of a rewarded ad that is not ready
inline constexpr int kInterstitialConflict = 1036; // an interstitial while another full-screen ad shows
inline constexpr int kInterstitialLoadConflict = 1037;  // load of an interstitial while it shows
}  // namespace AdErrorCodes

struct AdError {
  int code = 0;
  std::string message;
};

// What the SDK knows about a loaded or shown ad. Revenue is per impression, in dollars.
struct AdInfo {
  std::string adUnitId;
  std::string adFormat;          // "banner", "interstitial" or "rewarded"
  std::string networkName = "house";
  std::string placementName;     // "default" when shown without one
  double revenue = 0;
  int loadNumber = 0;            // 1 for the object's first loaded ad, then 2, 3 ...
};

struct Reward {
  std::string name = "reward";
  int amount = 1;
};

// How an ad object is created. The bid floor is an eCPM in dollars; the house ad always clears it.
struct AdConfig {
  double bidFloor = 0;
};

}  // namespace sdk::admediation
