/*
 * Passes a run's music, advert and analytics calls on to shared managers; the music and advert
 * ones quietly do nothing when the manager or handler is absent.
 */
#include "game/gameplay/session_services.h"

#include "game/ads/ads_manager.h"
#include "game/ads/interstitial_ads_handler.h"
#include "game/ads/rewarded_ads_handler.h"
#include "game/screens/music_manager.h"

namespace game {

void RunServices::PlayGameMusic() {
  if (MusicManager::instance) MusicManager::instance->PlayGameMusic();
}

void RunServices::StopMusic() {
  if (MusicManager::instance) MusicManager::instance->StopMusic();
}

void RunServices::PreloadInterstitial() {
  // Counted before the manager is looked up, so the number is of requests made, not of adverts
  // loaded.
  ++interstitialPreloads;
  if (AdsManager::Instance)
    if (auto* h = AdsManager::Instance->GetInterstitialAdsHandler()) h->cache_interstitial();
}

void RunServices::PreloadRewarded() {
  ++rewardedPreloads;
  if (AdsManager::Instance)
    if (auto* h = AdsManager::Instance->GetRewardHandler()) h->cache_reward();
}

int RunServices::AddRewardAnalyticsListener(std::function<void()> fn) {
  // Returns 0 when nothing was registered; RemoveRewardAnalyticsListener treats that id as a
  // no-op, so callers can pass it back unchecked.
  if (!AdsManager::Instance) return 0;
  auto* h = AdsManager::Instance->GetRewardHandler();
  return h ? h->OnCompletedRewardAnalyticsCallback.AddListener(std::move(fn)) : 0;
}

void RunServices::RemoveRewardAnalyticsListener(int id) {
  if (id == 0 || !AdsManager::Instance) return;
  if (auto* h = AdsManager::Instance->GetRewardHandler()) h->OnCompletedRewardAnalyticsCallback.RemoveListener(id);
}

void RunServices::LogEvent(std::string_view name, const std::vector<sdk::analytics::Parameter>& parameters) {
  sdk::analytics::Analytics::LogEvent(name, parameters);
}

}  // namespace game
