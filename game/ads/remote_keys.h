// The catalogue of remotely tunable ad and session values: each accessor names its key in the
// remote settings document, its type and its default, and is read at the moment of use (a
// document that arrives later counts from the next read). Weekday/weekend pairs follow the
// UTC date: Saturday and Sunday read the weekend key.
//   if (!RemoteKeys::Ads::AdsEnabled()) return;
//   int cap = RemoteKeys::Ads::MaxScreenAdsPerHour();
//   int gap = RemoteKeys::Session::SessionGap(300);   // seconds
#pragma once
#include <span>
#include <string>

namespace game {

class VeskRemoteSettings;

class RemoteKeys {
 public:
  // One key the game reads from the settings document: its type, the default the game uses
  // when the key is missing or unreadable (as text), and what it tunes. The per-build ads switch
  // is the one entry whose key is a prefix ("ads_b_" followed by a version code).
  enum class Type { Bool, Int, String };
  struct Entry {
    const char* key;
    Type type;
    const char* defaultText;
    const char* use;
  };
  // Every key of the settings document the game reads (ads, sessions, end of run), in document order.
  static std::span<const Entry> Catalogue();
  static constexpr const char* kPerBuildAdsPrefix = "ads_b_";

  struct Ads {
    // "ads_b_{version code}", default the value of "ads_default" (default true).
    static bool AdsEnabled();
    static bool ScreenAdsEnabled();                  // "screen_ads_enable", true
    static bool RewardAdsEnabled();                  // "reward_ads_enable", true
    static bool BannerAdsEnabled();                  // "banner_ads_enable", true
    static int FirstInterstitialDelay();             // "first_screen_ad_delay", 120 s
    static int FirstInterstitialDelay_Debug();       // "first_screen_ad_delay_debug", 120 s
    static int CoolDownBetweenInterstitials();       // weekday 120 s, weekend 90 s
    static int MaxScreenAdsPerHour();                // weekday 2, weekend 3
    static int MaxScreenAdsPerDay(int defaultValue);          // "max_screen_ads_per_day" (10)
    static int MinScreenAdFailCooldown(int defaultValue);     // "min_screen_ad_fail_cooldown" (60 s)
    static int MaxScreenAdFailCooldown(int defaultValue);     // "max_screen_ad_fail_cooldown" (300 s)
    static int RewardCooldown(int defaultValue);              // "reward_cooldown" (120 s)
    static int MaxRewardAdsPerHour();                // weekday 4, weekend 3
    static int MaxRewardAdsPerDay(int defaultValue);          // "max_reward_ads_per_day" (10)
    static int MinRewardAdFailCooldown(int defaultValue);     // "min_reward_ad_fail_cooldown" (60 s)
    static int MaxRewardAdFailCooldown(int defaultValue);     // "max_reward_ad_fail_cooldown" (180 s)
    static int TimeToConsiderRewardRecentlyWatched(int defaultValue);  // "reward_ad_watch_recently" (120 s)
    // "ecpm_config_url"; the built-in "<remote-config host>/remote/ecpm.json" when it is missing,
    // empty, or not an http/https address (refused with a warning).
    static std::string EcpmConfigUrl();
    static int EcpmRefreshHours();                   // "ecpm_refresh_hours", 12 hours
    // The per-build key of AdsEnabled: "ads_b_" + the Android version code.
    static std::string AdsEnabledKey();
    // The built-in eCPM document address.
    static std::string DefaultEcpmConfigUrl();

   private:
    static bool IsWeekend();
  };

  struct Session {
    static int SessionGap(int defaultValue);         // "session_gap" (300 s)
  };

 private:
  static VeskRemoteSettings* R();
  static bool ReadBool(const std::string& key, bool defaultValue);
  static int ReadInt(const std::string& key, int defaultValue);
  static std::string ReadString(const std::string& key, const std::string& defaultValue);
};

}  // namespace game
