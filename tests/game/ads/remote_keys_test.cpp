/*
 * Checks which remote key each accessor reads and what it returns when that key is absent. A test
 * writes a JSON document to the settings cache file, has the store load it, and compares the
 * accessors' results, often together with the log line that a missing key produces. The weekend
 * accessors also depend on the fake clock, and the per-build switch on the device profile. Tests
 * that need several documents reset the engine loop before storing the next one.
 */
#include "game/ads/remote_keys.h"

#include <gtest/gtest.h>

#include "game/services/services_fixture.h"
#include "game/services/vesk_remote_settings.h"

namespace game {
namespace {

using engine::DateTime;
using engine::LogCapture;
using engine::TimeSpan;

class RemoteKeysTest : public testing_support::ServicesTest {
 protected:
  // A store holding `doc` (read from its cache file), or no document at all for "".
  void Store(const std::string& doc) {
    // The store is created even for an empty document, which separates "a store without keys" from
    // "no store at all", the case of the last test.
    VeskRemoteSettings::AutoLoad();
    if (doc.empty()) return;
    WriteFile(VeskRemoteSettings::CacheFileName, doc);
    VeskRemoteSettings::Get()->LoadCachedSettings();
  }
};

TEST_F(RemoteKeysTest, WeekendValuesFollowTheUtcDate) {
  Store("");
  struct Case {
    DateTime utc;
    TimeSpan localOffset;
    int cooldown, screenPerHour, rewardPerHour;
  };
  // The last two rows set the UTC and local dates against each other. Friday 23:00 UTC is Saturday
  // 02:00 at +3 h and still gets weekday values; Saturday 01:00 UTC is Friday 20:00 at -5 h and
  // still gets weekend ones.
  const Case cases[] = {
      {DateTime::FromParts(2026, 12, 26, 12), TimeSpan::Zero(), 90, 3, 3},                 // Saturday
      {DateTime::FromParts(2026, 12, 27, 23, 59, 59), TimeSpan::Zero(), 90, 3, 3},         // Sunday, last second
      {DateTime::FromParts(2026, 12, 28, 0), TimeSpan::Zero(), 120, 2, 4},                 // Monday
      {DateTime::FromParts(2026, 12, 25, 23), TimeSpan::FromHours(3), 120, 2, 4},          // Friday; local Saturday
      {DateTime::FromParts(2026, 12, 26, 1), TimeSpan::FromHours(-5), 90, 3, 3},           // Saturday; local Friday
  };
  for (const Case& c : cases) {
    clock_.Set(c.utc);
    clock_.SetLocalOffset(c.localOffset);
    EXPECT_EQ(RemoteKeys::Ads::CoolDownBetweenInterstitials(), c.cooldown) << c.utc.ToRoundTripString();
    EXPECT_EQ(RemoteKeys::Ads::MaxScreenAdsPerHour(), c.screenPerHour) << c.utc.ToRoundTripString();
    EXPECT_EQ(RemoteKeys::Ads::MaxRewardAdsPerHour(), c.rewardPerHour) << c.utc.ToRoundTripString();
  }
}

TEST_F(RemoteKeysTest, OnAWeekendOnlyTheWeekendKeyIsRead) {
  // Only the weekday keys are present, with values unlike any default, so a fallback from a
  // weekend key to its weekday key would show up as 500 or 9.
  Store(R"({"weekday_interstitial_cooldown": 500, "max_screen_ads_per_hour": 9, "max_reward_ads_per_hour": 9})");
  clock_.Set(DateTime::FromParts(2026, 12, 26, 12));  // Saturday
  LogCapture log;
  EXPECT_EQ(RemoteKeys::Ads::CoolDownBetweenInterstitials(), 90) << "the weekday key does not apply";
  EXPECT_EQ(RemoteKeys::Ads::MaxScreenAdsPerHour(), 3);
  EXPECT_EQ(RemoteKeys::Ads::MaxRewardAdsPerHour(), 3);
  EXPECT_EQ(log.lines().size(), 3u) << "one key read per call";
  EXPECT_TRUE(log.Contains("[RemoteSettings] Missing int key: weekend_interstitial_cooldown, using default: 90"));
  EXPECT_TRUE(log.Contains("[RemoteSettings] Missing int key: max_screen_ads_per_hour_weekend, using default: 3"));
  EXPECT_TRUE(log.Contains("[RemoteSettings] Missing int key: weekend_max_reward_ads_per_hour, using default: 3"));
  clock_.Set(DateTime::FromParts(2026, 12, 29, 12));  // Tuesday
  // The same document now yields its 500, which proves that it was loaded and that the 90 above
  // came from the choice of key.
  EXPECT_EQ(RemoteKeys::Ads::CoolDownBetweenInterstitials(), 500);
}

TEST_F(RemoteKeysTest, ThePerBuildSwitchDefaultsToAdsDefault) {
  const std::string doc = R"({"ads_default": false, "ads_b_-1": true})";
  Store(doc);
  struct Case {
    const char* profile;
    const char* key;
    bool enabled;
  };
  // The string is named so that it outlives the loop, whose case keeps only a pointer to its
  // characters.
  const std::string ownBuild = "ads_b_" + std::to_string(engine::AppInfo::versionCode());
  // The editor profile uses build number -1, whose key is in the document and is true. The phone
  // profile uses the app's version code, whose key is absent, so ads_default decides and gives
  // false.
  for (Case c : {Case{"editor", "ads_b_-1", true}, Case{"phone", ownBuild.c_str(), false}}) {
    sdk::android::SetProfile(*sdk::android::ProfileNamed(c.profile));
    EXPECT_EQ(RemoteKeys::Ads::AdsEnabledKey(), c.key);
    EXPECT_EQ(RemoteKeys::Ads::AdsEnabled(), c.enabled) << c.profile;
  }
  engine::Loop::ResetForTests();
  // The phone profile from the loop's last case still applies, so this build's own key is the one
  // consulted, and it outranks ads_default.
  Store("{\"" + ownBuild + "\": true, \"ads_default\": false}");
  EXPECT_TRUE(RemoteKeys::Ads::AdsEnabled()) << "a single build switched back on";
  engine::Loop::ResetForTests();
  Store("{}");
  EXPECT_TRUE(RemoteKeys::Ads::AdsEnabled()) << "everything absent: on";
}

TEST_F(RemoteKeysTest, EveryAccessorReadsItsKeyWithItsDefault) {
  // The stored numbers differ from the defaults passed below, 7 against 120 and 11 against 300, so
  // a match can only come from the document.
  Store(R"({"screen_ads_enable": false, "reward_cooldown": 7, "session_gap": 11, "ecpm_refresh_hours": 3})");
  EXPECT_FALSE(RemoteKeys::Ads::ScreenAdsEnabled());
  EXPECT_EQ(RemoteKeys::Ads::RewardCooldown(120), 7);
  EXPECT_EQ(RemoteKeys::Session::SessionGap(300), 11);
  EXPECT_EQ(RemoteKeys::Ads::EcpmRefreshHours(), 3);

  struct Case {
    std::function<int()> read;
    const char* key;
    int value;
  };
  // None of these keys is in the document above. Accessors with a parameter must hand back the
  // caller's number, and the switches read as 1 because the bool converts to int.
  const Case defaults[] = {
      {[] { return RemoteKeys::Ads::RewardAdsEnabled(); }, "reward_ads_enable", 1},
      {[] { return RemoteKeys::Ads::BannerAdsEnabled(); }, "banner_ads_enable", 1},
      {[] { return RemoteKeys::Ads::FirstInterstitialDelay(); }, "first_screen_ad_delay", 120},
      {[] { return RemoteKeys::Ads::FirstInterstitialDelay_Debug(); }, "first_screen_ad_delay_debug", 120},
      {[] { return RemoteKeys::Ads::MaxScreenAdsPerDay(10); }, "max_screen_ads_per_day", 10},
      {[] { return RemoteKeys::Ads::MinScreenAdFailCooldown(60); }, "min_screen_ad_fail_cooldown", 60},
      {[] { return RemoteKeys::Ads::MaxScreenAdFailCooldown(300); }, "max_screen_ad_fail_cooldown", 300},
      {[] { return RemoteKeys::Ads::MaxRewardAdsPerDay(10); }, "max_reward_ads_per_day", 10},
      {[] { return RemoteKeys::Ads::MinRewardAdFailCooldown(60); }, "min_reward_ad_fail_cooldown", 60},
      {[] { return RemoteKeys::Ads::MaxRewardAdFailCooldown(180); }, "max_reward_ad_fail_cooldown", 180},
      {[] { return RemoteKeys::Ads::TimeToConsiderRewardRecentlyWatched(120); }, "reward_ad_watch_recently", 120},
  };
  for (const Case& c : defaults) {
    LogCapture log;
    EXPECT_EQ(c.read(), c.value) << c.key;
    // Several accessors share the default 120, so the value alone would not reveal one that reads
    // another's key; the logged key name does.
    EXPECT_TRUE(log.ContainsFragment(std::string("key: ") + c.key + ", using default: ")) << c.key;
  }
}

TEST_F(RemoteKeysTest, TheEcpmAddressIsTheBuiltInOneUnlessTheDocumentGivesAnHttpAddress) {
  UseHosts("https://config.example");
  struct Case {
    const char* doc;
    const char* url;
  };
  // A missing or empty address falls back to the host plus /remote/ecpm.json. The scheme is
  // matched without regard to case and the address is kept as written, while another scheme or an
  // http address with nothing after the slashes is refused.
  for (Case c : {Case{"{}", "https://config.example/remote/ecpm.json"},
                 Case{R"({"ecpm_config_url": ""})", "https://config.example/remote/ecpm.json"},
                 Case{R"({"ecpm_config_url": "HTTPS://cdn.example/floors.json"})", "HTTPS://cdn.example/floors.json"},
                 Case{R"({"ecpm_config_url": "file:///etc/passwd"})", "https://config.example/remote/ecpm.json"},
                 Case{R"({"ecpm_config_url": "http://"})", "https://config.example/remote/ecpm.json"}}) {
    engine::Loop::ResetForTests();
    Store(c.doc);
    EXPECT_EQ(RemoteKeys::Ads::EcpmConfigUrl(), c.url) << c.doc;
  }
}

TEST_F(RemoteKeysTest, WithoutAStoreEveryAccessorGivesItsDefault) {
  EXPECT_TRUE(RemoteKeys::Ads::AdsEnabled());
  // 120 is the weekday default, so this relies on the fixture's clock starting on a weekday.
  EXPECT_EQ(RemoteKeys::Ads::CoolDownBetweenInterstitials(), 120);
  EXPECT_EQ(RemoteKeys::Session::SessionGap(300), 300);
}

}  // namespace
}  // namespace game
