#include "game/ads/remote_keys.h"

#include "engine/platform/utc_clock.h"
#include "game/services/vesk_android.h"
#include "game/services/vesk_remote_settings.h"

namespace game {

VeskRemoteSettings* RemoteKeys::R() { return VeskRemoteSettings::Get(); }

bool RemoteKeys::ReadBool(const std::string& key, bool defaultValue) {
  auto* r = R();
  return r ? r->GetBool(key, defaultValue) : defaultValue;
}

int RemoteKeys::ReadInt(const std::string& key, int defaultValue) {
  auto* r = R();
  return r ? r->GetInt(key, defaultValue) : defaultValue;
}

std::string RemoteKeys::ReadString(const std::string& key, const std::string& defaultValue) {
  auto* r = R();
  return r ? r->GetString(key, defaultValue) : defaultValue;
}

// ---- Ads ----

bool RemoteKeys::Ads::IsWeekend() {
  auto day = engine::UtcClock::Now().GetDayOfWeek();
  return day == engine::DayOfWeek::Saturday || day == engine::DayOfWeek::Sunday;
}

std::string RemoteKeys::Ads::AdsEnabledKey() {
  return "ads_" + ("b_" + std::to_string(VeskAndroid::GetAndroidVersionCode()));
}

bool RemoteKeys::Ads::AdsEnabled() {
  bool all = ReadBool("ads_default", true);
  return ReadBool(AdsEnabledKey(), all);
}

bool RemoteKeys::Ads::ScreenAdsEnabled() { return ReadBool("screen_ads_enable", true); }
bool RemoteKeys::Ads::RewardAdsEnabled() { return ReadBool("reward_ads_enable", true); }
bool RemoteKeys::Ads::BannerAdsEnabled() { return ReadBool("banner_ads_enable", true); }
int RemoteKeys::Ads::FirstInterstitialDelay() { return ReadInt("first_screen_ad_delay", 120); }
int RemoteKeys::Ads::FirstInterstitialDelay_Debug() { return ReadInt("first_screen_ad_delay_debug", 120); }

int RemoteKeys::Ads::CoolDownBetweenInterstitials() {
  return IsWeekend() ? ReadInt("weekend_interstitial_cooldown", 90) : ReadInt("weekday_interstitial_cooldown", 120);
}

int RemoteKeys::Ads::MaxScreenAdsPerHour() {
  return IsWeekend() ? ReadInt("max_screen_ads_per_hour_weekend", 3) : ReadInt("max_screen_ads_per_hour", 2);
}

int RemoteKeys::Ads::MaxScreenAdsPerDay(int d) { return ReadInt("max_screen_ads_per_day", d); }
int RemoteKeys::Ads::MinScreenAdFailCooldown(int d) { return ReadInt("min_screen_ad_fail_cooldown", d); }
int RemoteKeys::Ads::MaxScreenAdFailCooldown(int d) { return ReadInt("max_screen_ad_fail_cooldown", d); }
int RemoteKeys::Ads::RewardCooldown(int d) { return ReadInt("reward_cooldown", d); }

int RemoteKeys::Ads::MaxRewardAdsPerHour() {
  return IsWeekend() ? ReadInt("weekend_max_reward_ads_per_hour", 3) : ReadInt("max_reward_ads_per_hour", 4);
}

int RemoteKeys::Ads::MaxRewardAdsPerDay(int d) { return ReadInt("max_reward_ads_per_day", d); }
int RemoteKeys::Ads::MinRewardAdFailCooldown(int d) { return ReadInt("min_reward_ad_fail_cooldown", d); }
int RemoteKeys::Ads::MaxRewardAdFailCooldown(int d) { return ReadInt("max_reward_ad_fail_cooldown", d); }
int RemoteKeys::Ads::TimeToConsiderRewardRecentlyWatched(int d) { return ReadInt("reward_ad_watch_recently", d); }

std::string RemoteKeys::Ads::DefaultEcpmConfigUrl() { return VeskRemoteSettings::DefaultEcpmConfigUrl(); }

std::string RemoteKeys::Ads::EcpmConfigUrl() {
  auto* r = R();
  return r ? r->EcpmConfigUrl() : DefaultEcpmConfigUrl();
}

int RemoteKeys::Ads::EcpmRefreshHours() {
  auto* r = R();
  return r ? r->EcpmRefreshHours() : VeskRemoteSettings::kDefaultEcpmRefreshHours;
}

// ---- Session ----

int RemoteKeys::Session::SessionGap(int d) { return ReadInt("session_gap", d); }

}  // namespace game
