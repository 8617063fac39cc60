/*
 * Gives the game typed access to the remote settings, each read with a fallback, and lists the
 * keys for the document checker. The accessors keep no copy of a value: they ask the settings
 * service at each call and return the fallback when there is no service. Weekday and weekend
 * limits are chosen by the UTC day at the moment of the call. Defaults stand both in the
 * catalogue's text and in the accessors or their callers, so a change must be made in both places.
 */
#include "game/ads/remote_keys.h"

#include "engine/platform/utc_clock.h"
#include "game/services/vesk_android.h"
#include "game/services/vesk_remote_settings.h"

namespace game {

namespace {

using T = RemoteKeys::Type;

// Keep in step with the accessors below and the end-of-run reads of the game controller.
constexpr RemoteKeys::Entry kCatalogue[] = {
    {"ads_default", T::Bool, "True", "ads on for every build without a key of its own"},
    {RemoteKeys::kPerBuildAdsPrefix, T::Bool, "the value of ads_default", "ads on for one build (ads_b_<version code>)"},
    {"screen_ads_enable", T::Bool, "True", "interstitial requests"},
    {"reward_ads_enable", T::Bool, "True", "rewarded requests"},
    {"banner_ads_enable", T::Bool, "True", "banner loading"},
    {"first_screen_ad_delay", T::Int, "120", "seconds from the first interstitial request to the first interstitial"},
    {"first_screen_ad_delay_debug", T::Int, "120", "the same delay in a development build"},
    {"weekday_interstitial_cooldown", T::Int, "120", "seconds between interstitials, Monday to Friday (UTC)"},
    {"weekend_interstitial_cooldown", T::Int, "90", "seconds between interstitials, Saturday and Sunday (UTC)"},
    {"max_screen_ads_per_hour", T::Int, "2", "interstitials per hourly window, weekdays"},
    {"max_screen_ads_per_hour_weekend", T::Int, "3", "interstitials per hourly window, weekends"},
    {"max_screen_ads_per_day", T::Int, "10", "interstitials per daily window"},
    {"min_screen_ad_fail_cooldown", T::Int, "60", "shortest interstitial back-off, seconds"},
    {"max_screen_ad_fail_cooldown", T::Int, "300", "longest interstitial back-off, seconds"},
    {"reward_cooldown", T::Int, "120", "seconds without a rewarded request after a reward"},
    {"max_reward_ads_per_hour", T::Int, "4", "rewards per hourly window, weekdays"},
    {"weekend_max_reward_ads_per_hour", T::Int, "3", "rewards per hourly window, weekends"},
    {"max_reward_ads_per_day", T::Int, "10", "rewards per daily window"},
    {"min_reward_ad_fail_cooldown", T::Int, "60", "shortest rewarded back-off, seconds"},
    {"max_reward_ad_fail_cooldown", T::Int, "180", "longest rewarded back-off, seconds"},
    {"reward_ad_watch_recently", T::Int, "120", "seconds a reward counts as recently watched"},
    {"ecpm_config_url", T::String, "the built-in address", "address of the eCPM floor document (http or https)"},
    {"ecpm_refresh_hours", T::Int, "12", "hours before the eCPM document is fetched again"},
    {"session_gap", T::Int, "300", "seconds away from the app that start a new session"},
    {"use_conditional", T::Bool, "False", "the end-of-run conditions below decide the rewarded pre-load"},
    {"min_score", T::Int, "-1", "end-of-run condition: score"},
    {"min_arrive", T::Int, "-1", "end-of-run condition: planets reached"},
    {"min_play_time", T::Int, "-1", "end-of-run condition: seconds played"},
    {"min_fish_coins", T::Int, "-1", "end-of-run condition: fish coins collected"},
};

}  // namespace

// Views a static array, so pointers to its entries stay valid for the whole run.
std::span<const RemoteKeys::Entry> RemoteKeys::Catalogue() { return kCatalogue; }

// Can be null, which is why the readers below test it before use.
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
  // Uses UTC, so the switch comes at 00:00 UTC rather than at the player's midnight, and two calls
  // around that moment can pick different limits.
  auto day = engine::UtcClock::Now().GetDayOfWeek();
  return day == engine::DayOfWeek::Saturday || day == engine::DayOfWeek::Sunday;
}

std::string RemoteKeys::Ads::AdsEnabledKey() {
  // Version code 42 gives "ads_b_42". The text before the number has to match kPerBuildAdsPrefix,
  // by which the document checker recognises these keys.
  return "ads_" + ("b_" + std::to_string(VeskAndroid::GetAndroidVersionCode()));
}

bool RemoteKeys::Ads::AdsEnabled() {
  // The general switch is only the fallback for the build's own key: ads_default false with
  // ads_b_42 true leaves ads on for build 42 and off for builds without a key.
  bool all = ReadBool("ads_default", true);
  return ReadBool(AdsEnabledKey(), all);
}

// The three format switches do not consult AdsEnabled, so a caller that needs both has to ask
// both.
bool RemoteKeys::Ads::ScreenAdsEnabled() { return ReadBool("screen_ads_enable", true); }
bool RemoteKeys::Ads::RewardAdsEnabled() { return ReadBool("reward_ads_enable", true); }
bool RemoteKeys::Ads::BannerAdsEnabled() { return ReadBool("banner_ads_enable", true); }
int RemoteKeys::Ads::FirstInterstitialDelay() { return ReadInt("first_screen_ad_delay", 120); }
int RemoteKeys::Ads::FirstInterstitialDelay_Debug() { return ReadInt("first_screen_ad_delay_debug", 120); }

int RemoteKeys::Ads::CoolDownBetweenInterstitials() {
  // On a Saturday without the weekend key the result is 90; the weekday key is not tried as a
  // substitute.
  return IsWeekend() ? ReadInt("weekend_interstitial_cooldown", 90) : ReadInt("weekday_interstitial_cooldown", 120);
}

int RemoteKeys::Ads::MaxScreenAdsPerHour() {
  return IsWeekend() ? ReadInt("max_screen_ads_per_hour_weekend", 3) : ReadInt("max_screen_ads_per_hour", 2);
}

// Here d is the caller's fallback, so the number the catalogue prints as default holds only while
// callers pass the same one.
int RemoteKeys::Ads::MaxScreenAdsPerDay(int d) { return ReadInt("max_screen_ads_per_day", d); }
int RemoteKeys::Ads::MinScreenAdFailCooldown(int d) { return ReadInt("min_screen_ad_fail_cooldown", d); }
int RemoteKeys::Ads::MaxScreenAdFailCooldown(int d) { return ReadInt("max_screen_ad_fail_cooldown", d); }
int RemoteKeys::Ads::RewardCooldown(int d) { return ReadInt("reward_cooldown", d); }

int RemoteKeys::Ads::MaxRewardAdsPerHour() {
  // Weekends fall back to the lower cap here, 3 against 4, the reverse of the interstitial caps
  // with 3 against 2.
  return IsWeekend() ? ReadInt("weekend_max_reward_ads_per_hour", 3) : ReadInt("max_reward_ads_per_hour", 4);
}

int RemoteKeys::Ads::MaxRewardAdsPerDay(int d) { return ReadInt("max_reward_ads_per_day", d); }
int RemoteKeys::Ads::MinRewardAdFailCooldown(int d) { return ReadInt("min_reward_ad_fail_cooldown", d); }
int RemoteKeys::Ads::MaxRewardAdFailCooldown(int d) { return ReadInt("max_reward_ad_fail_cooldown", d); }
int RemoteKeys::Ads::TimeToConsiderRewardRecentlyWatched(int d) { return ReadInt("reward_ad_watch_recently", d); }

std::string RemoteKeys::Ads::DefaultEcpmConfigUrl() { return VeskRemoteSettings::DefaultEcpmConfigUrl(); }

// Goes through the service's own accessor instead of ReadString, leaving the treatment of the
// stored text to it.
std::string RemoteKeys::Ads::EcpmConfigUrl() {
  auto* r = R();
  return r ? r->EcpmConfigUrl() : DefaultEcpmConfigUrl();
}

int RemoteKeys::Ads::EcpmRefreshHours() {
  auto* r = R();
  // The fallback constant belongs to the settings class; the catalogue states the default
  // separately as text.
  return r ? r->EcpmRefreshHours() : VeskRemoteSettings::kDefaultEcpmRefreshHours;
}

// ---- Session ----

int RemoteKeys::Session::SessionGap(int d) { return ReadInt("session_gap", d); }

}  // namespace game
