// What a run asks of the long-lived services around it: the music player, the ad pre-loads and
// the rewarded handler's analytics list, and the analytics SDK. Every call is skipped quietly
// when the service does not exist (a bare test scene, or a build without it).
//   RunServices::PlayGameMusic();   RunServices::PreloadInterstitial();
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "sdk/analytics/analytics.h"

namespace game {

struct RunServices {
  static void PlayGameMusic();
  static void StopMusic();
  // Ask the interstitial / rewarded handler to load an ad (under its own limits).
  static void PreloadInterstitial();
  static void PreloadRewarded();
  // Adds a listener to the rewarded handler's OnCompletedRewardAnalyticsCallback; returns its id
  // (0 when there is no handler).
  static int AddRewardAnalyticsListener(std::function<void()> fn);
  static void RemoveRewardAnalyticsListener(int id);
  static void LogEvent(std::string_view name, const std::vector<sdk::analytics::Parameter>& parameters);

  // Counters of the calls that reached a service or would have (tests read them).
  static inline int interstitialPreloads = 0;
  static inline int rewardedPreloads = 0;
};

}  // namespace game
