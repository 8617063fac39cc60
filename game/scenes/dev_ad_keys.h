// The ad keys of the dev scenes that start the ad-mediation stand-in themselves (the real ones
// are build settings of the splash). Valid in form: a 9-character hexadecimal app key and three
// 16-character ad units.
#pragma once

namespace game::dev_ad_keys {

inline constexpr const char* kAppKey = "85460dcd5";
inline constexpr const char* kInterstitialUnit = "k3q9z1v7m2x8c4b6";
inline constexpr const char* kRewardedUnit = "r7k2m9q4x1c8v3b5";
inline constexpr const char* kBannerUnit = "b4n9x2k7q1m8z3c6";

}  // namespace game::dev_ad_keys
