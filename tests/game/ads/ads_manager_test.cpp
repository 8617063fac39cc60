#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/ads/ad_error_helper.h"
#include "game/ads/ads_fixture.h"
#include "game/ads/session_tracker.h"
#include "game/services/vesk_remote_settings.h"
#include "sdk/admediation/banner_ad.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::PreferenceStore;
using sdk::admediation::InitState;
using sdk::admediation::Mediation;

// A host that accepts connections and never answers: the country lookup stays unfinished.
class SilentHost {
 public:
  // The address stays on port 0, so the system picks a free port and getsockname reads it back for
  // the URL. Listening is enough for a client to connect, as the kernel completes connections into
  // the backlog; accept is not called, so a request gets no reply.
  SilentHost() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  // Closing the listening socket ends the host, so the object has to live as long as the lookup is
  // meant to hang.
  ~SilentHost() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class AdsManagerTest : public testing_support::AdsTest {
 protected:
  // An absent entry becomes a visible marker, so "was not set" can be compared in the same table
  // as real values.
  static std::string Meta(const std::string& key) { return Mediation::metaData(key).value_or("<unset>"); }
  // Three outcomes matter: consent given, consent refused and consent never passed to the SDK. A
  // plain bool would merge the last two.
  static std::string Consent() {
    auto c = Mediation::consent();
    return c ? (*c ? "true" : "false") : "<unset>";
  }
  // The key's presence is checked first, because a stored 0 (refused) and no entry at all are
  // different results.
  static std::string StoredConsent() {
    return PreferenceStore::HasKey(AdsManager::kConsentKey)
               ? std::to_string(PreferenceStore::GetInt(AdsManager::kConsentKey, -1))
               : "<absent>";
  }
};

TEST_F(AdsManagerTest, ConsentFollowsTheRegionAndTheAge) {
  struct Case {
    const char* country;
    int age;
    const char* consent;      // passed to the SDK
    const char* stored;       // "IsUserConsentGranted"
    const char* childDirected;
    const char* doNotSell;
  };
  // In FR consent turns from false to true between 15 and 16 and is also stored. In US no consent
  // is passed; only the child flag is, true at 13 and false at 15. In BR consent is true at each
  // age tried, together with the do-not-sell flag, and nothing is stored.
  for (Case c : {Case{"FR", 13, "false", "0", "<unset>", "<unset>"}, Case{"FR", 15, "false", "0", "<unset>", "<unset>"},
                 Case{"FR", 16, "true", "1", "<unset>", "<unset>"}, Case{"US", 13, "<unset>", "<absent>", "true", "<unset>"},
                 Case{"US", 15, "<unset>", "<absent>", "false", "<unset>"},
                 Case{"US", 16, "<unset>", "<absent>", "false", "<unset>"},
                 Case{"BR", 13, "true", "<absent>", "false", "true"}, Case{"BR", 15, "true", "<absent>", "false", "true"},
                 Case{"BR", 16, "true", "<absent>", "false", "true"}}) {
    // Preferences outlive a launch, so without this a consent stored by a FR case would still be
    // found in the US cases.
    PreferenceStore::DeleteAll();
    Launch(c.country);
    Agree(c.age);
    const std::string at = std::string(c.country) + " aged " + std::to_string(c.age);
    EXPECT_EQ(Consent(), c.consent) << at;
    EXPECT_EQ(StoredConsent(), c.stored) << at;
    EXPECT_EQ(Meta("is_child_directed"), c.childDirected) << at;
    EXPECT_EQ(Meta("do_not_sell"), c.doNotSell) << at;
    // This answer follows the stored value, not the one given to the SDK: for BR the SDK is told
    // true, yet nothing is stored and the facade reports false.
    EXPECT_EQ(AdsManager::Instance->IsUserConsentGranted(), std::string(c.stored) == "1") << at;
  }
}

TEST_F(AdsManagerTest, AnAgreeBeforeTheCountryIsKnownWaitsForItAndTheSdkStartsAfterTheFlags) {
  testing_support::LocalServer server;
  server.Serve("/json", R"({"country":"FR","city":"Lyon"})");
  // The fixture points lookups at a dead host, so the local server has to be set before the launch
  // starts the lookup.
  UseHosts(server.Url());
  Launch("");  // no cached answer: the lookup asks the service
  AdsManager& m = *AdsManager::Instance;
  // The rest of the test is only meaningful while the lookup is still open; had the answer come
  // already, nothing would be pending.
  ASSERT_FALSE(m.Location->regionKnown);
  m.user_age->SetValue(13);
  m.SetupBeforeInitialize();
  m.Initialize(kAppKey, kScreenUnit, kRewardUnit, kBannerUnit);
  EXPECT_TRUE(m.consentPending());
  EXPECT_EQ(Consent(), "<unset>") << "no flags before the region is known";
  EXPECT_EQ(Mediation::initState(), InitState::NotStarted) << "the SDK waits for the flags";
  // Frames now let the lookup finish. The answer sets the flags, and after them the held-back
  // start goes through.
  ASSERT_TRUE(RunUntil([&] { return m.SDK_Initialize(); }));
  EXPECT_EQ(Consent(), "false") << "a 13-year-old in France";
  EXPECT_EQ(StoredConsent(), "0");
  EXPECT_EQ(Meta("do_not_sell"), "<unset>") << "never the neither-region branch";
  EXPECT_EQ(Mediation::appKey(), kAppKey);
}

TEST_F(AdsManagerTest, ALookupThatNeverAnswersGivesWayToTheDeviceLanguageAfterFiveSeconds) {
  SilentHost host;
  UseHosts(host.Url());
  Launch("");
  AdsManager& m = *AdsManager::Instance;
  m.user_age->SetValue(13);
  // Capturing starts before the agree, so the line written when the fallback takes over cannot be
  // missed.
  LogCapture log;
  m.SetupBeforeInitialize();
  m.Initialize(kAppKey, kScreenUnit, kRewardUnit, kBannerUnit);
  // Taken right after the agree, where the wait begins; unscaled time is used so a changed time
  // scale would not alter the measure.
  const double start = engine::Time::unscaledTime;
  ASSERT_TRUE(RunUntil([&] { return !m.consentPending(); }, 10));
  EXPECT_NEAR(engine::Time::unscaledTime - start, 5.0, 0.05) << "real seconds waited";
  EXPECT_FALSE(m.Location->regionKnown);
  std::string country = LocationHelp::SubstituteCountry();
  // The substitute is put in upper case to match the log line and the country set. The cast to
  // unsigned char keeps toupper defined for negative char values.
  for (char& ch : country) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(log.ContainsFragment("consent follows the device language (" + country + ")"));
  // The device language depends on the machine running the test, so the expected flags are chosen
  // from the country it leads to.
  if (country == "US") {
    EXPECT_EQ(Meta("is_child_directed"), "true");
    EXPECT_EQ(Consent(), "<unset>");
  } else if (LocationHelp::GdprCountries().count(country)) {
    EXPECT_EQ(Consent(), "false");
  } else {
    EXPECT_EQ(Meta("do_not_sell"), "true");
  }
  // Giving up on the lookup must not block the SDK: once the flags follow the language, the start
  // still completes.
  ASSERT_TRUE(RunUntil([&] { return m.SDK_Initialize(); }));
}

TEST_F(AdsManagerTest, ASecondAgreeNeitherSubscribesTwiceNorCreatesTheAdsTwice) {
  Launch("BR");
  AdsManager& m = *AdsManager::Instance;
  LogCapture log;
  // Both rounds run without a frame between them, so the second agree arrives while the first
  // start is still under way.
  for (int i = 0; i < 2; ++i) {
    m.SetupBeforeInitialize();
    m.Initialize(kAppKey, kScreenUnit, kRewardUnit, kBannerUnit);
  }
  ASSERT_TRUE(RunUntil([&] { return m.SDK_Initialize(); }));
  Frames(5);
  Agree();  // and once more after the start
  Frames(5);
  // Three agrees in total, two before the start and one after it, must leave one subscription and
  // one initialized message.
  EXPECT_EQ(Mediation::OnInitSuccess.GetListenerCount(), 1);
  EXPECT_EQ(log.Count("Android Toast Msg: Ads SDK initialized"), 1);
  EXPECT_FALSE(log.ContainsFragment("ad object already created"));
}

TEST_F(AdsManagerTest, StartingTheSdkPassesTheKeysAndMarksTheTestSuiteInDevelopmentBuilds) {
  // The build flag is set before Ready, because the metadata is passed during the start. Each
  // launch resets the SDK, so a value from one round does not leak into the next.
  for (bool dev : {false, true}) {
    engine::AppInfo::SetDevelopmentBuild(dev);
    Ready();
    EXPECT_EQ(Meta("is_test_suite"), dev ? "enable" : "<unset>");
    EXPECT_EQ(sdk::adquality::AdQuality::appKey(), kAppKey);
    EXPECT_TRUE(Mediation::trackNetworkState());
    EXPECT_EQ(Mediation::userId(), Mediation::GetAdvertiserId());
    EXPECT_EQ(AdsManager::Instance->interstitialId, kScreenUnit);
    EXPECT_EQ(AdsManager::Instance->rewardAdUnitId, kRewardUnit);
  }
}

TEST_F(AdsManagerTest, OnAmazonDevicesTheSdkNeverStarts) {
  // The profile is in place before the launch, so the facade sees the device from its first frame.
  sdk::android::SetProfile(*sdk::android::ProfileNamed("amazon-tv"));
  Launch("US");
  AdsManager& m = *AdsManager::Instance;
  m.SetupBeforeInitialize();
  m.Initialize(kAppKey, kScreenUnit, kRewardUnit, kBannerUnit);
  // The simulated start takes just 0.1 s, so the frames give an unwanted start the chance to show
  // itself before the state is read.
  Frames(60);
  EXPECT_EQ(Mediation::initState(), InitState::NotStarted);
  EXPECT_FALSE(m.SDK_Initialize());
  EXPECT_FALSE(m.IsRewardVideoAvailable());
  // Capture begins only now, so the lines written during launch and agree do not count against the
  // silence expected here.
  LogCapture log;
  m.ShowInterstitialIfAble();
  EXPECT_TRUE(log.lines().empty()) << "nothing happens";
}

TEST_F(AdsManagerTest, TheBannerLoadsOnTheFirstCallAndShowsOnTheNextExceptOnTvAndOffAndroid) {
  struct Case {
    const char* profile;
    bool created;
  };
  for (Case c : {Case{"phone", true}, Case{"tv", false}, Case{"editor", false}}) {
    sdk::android::SetProfile(*sdk::android::ProfileNamed(c.profile));
    Launch("BR");
    AdsManager& m = *AdsManager::Instance;
    // Ad unit ids arrive with the agree, so a call before it must leave no banner object behind.
    m.ShowBanner();
    EXPECT_FALSE(m.bannerAd) << "no ad unit yet";
    Agree();
    LogCapture log;
    m.ShowBanner();
    EXPECT_EQ(m.bannerAd != nullptr, c.created) << c.profile;
    // The TV and the editor both get no banner, but only the editor reports a wrong platform.
    EXPECT_EQ(log.Contains("Banner only work for Android Platform"), std::string(c.profile) == "editor");
    if (!c.created) continue;
    ASSERT_TRUE(RunUntil([&] { return m.bannerAd->isLoaded(); }));
    // Loading and showing are separate steps: a finished load leaves the banner hidden until
    // ShowBanner is called again.
    EXPECT_FALSE(m.bannerAd->isShowing());
    m.ShowBanner();
    Frames(1);
    EXPECT_TRUE(m.bannerAd->isShowing());
    m.HideBanner();
    EXPECT_FALSE(m.bannerAd->isShowing());
  }
}

TEST_F(AdsManagerTest, TheEngagementRateIsTodaysRewardsPerSessionThisHourAtMostOne) {
  struct Case {
    int rewardsToday, sessionsThisHour;
    float rate;
  };
  // Without sessions the rate is 0 instead of a division by zero; 1 reward over 2 sessions gives
  // 0.5; 3 over 2 would be 1.5 and is held at 1.
  for (Case c : {Case{3, 0, 0.0f}, Case{1, 2, 0.5f}, Case{3, 2, 1.0f}}) {
    PreferenceStore::DeleteAll();
    // The counters are written before the launch, because the persistent values are built from the
    // store at that point.
    PreferenceStore::SetInt("reward_per_day", c.rewardsToday);
    PreferenceStore::SetInt("session_per_hour", c.sessionsThisHour);
    Launch("BR");
    Frames(1);  // the tracker starts
    EXPECT_FLOAT_EQ(AdsManager::Instance->GetRewardAdEngagementRate(), c.rate)
        << c.rewardsToday << " rewards, " << c.sessionsThisHour << " sessions";
  }
}

TEST_F(AdsManagerTest, TheFacadeOwnsItsPartsAndSurvivesASceneChange) {
  engine::SceneManager::Register(7, "empty", [] { engine::GameObject::Create("SceneThing"); });
  AdsManager* m = Launch("BR");
  ASSERT_TRUE(m->Location && m->GetInterstitialAdsHandler() && m->GetRewardHandler() && m->AndroidTVFrameRateManager);
  EXPECT_TRUE(m->networkMonitor && m->sessionTracker) << "added when the facade starts";
  engine::SceneManager::LoadScene(7);
  Frames(3);
  EXPECT_EQ(AdsManager::Instance.get(), m);
  EXPECT_EQ(m->gameObject().name(), "AdsManager");
  // Instance must still be the first object a frame later, so handlers and state already in use
  // are kept.
  AdsManager::AutoInit();  // a second facade removes itself
  Frames(1);
  EXPECT_EQ(AdsManager::Instance.get(), m);
  // The scene was registered for this test alone; the reset keeps number 7 from staying registered
  // afterwards.
  engine::SceneManager::Reset();
}

TEST_F(AdsManagerTest, RemoteCapsOfZeroOrBelowActAsOne) {
  struct Case {
    int countSoFar;
    bool allowed;
  };
  // A cap of 0 or -3 counts as 1: with nothing counted yet the request goes ahead, and with 1
  // counted it is refused.
  for (Case c : {Case{0, true}, Case{1, false}}) {
    PreferenceStore::DeleteAll();
    for (const char* key : {"interstitial_count_daily", "reward_per_hour"}) PreferenceStore::SetInt(key, c.countSoFar);
    // The windows are stamped at the fixture's current time, so they are running and the counts
    // set above are not cleared as expired.
    for (const char* key : {"interstitial_daily_reset", "interstitial_hour_reset", "hourly_reward_time", "daily_reward_time"})
      StoreTime(key, kWednesday);
    // Marking the first interstitial as seen takes the first-ad delay out of play, leaving the cap
    // as the deciding rule.
    PreferenceStore::SetInt(InterstitialAdsHandler::seen_first_interstitial, 1);
    Ready();
    VeskRemoteSettings::AutoLoad();
    WriteFile(VeskRemoteSettings::CacheFileName, R"({"max_screen_ads_per_day": 0, "max_reward_ads_per_hour": -3})");
    // The file is written first and then read explicitly, so the caps apply before the two
    // requests below.
    VeskRemoteSettings::Get()->LoadCachedSettings();
    LogCapture log;
    Screen().cache_interstitial();
    Reward().cache_reward();
    EXPECT_EQ(log.Contains("Attempting to load interstitial ad..."), c.allowed) << c.countSoFar << " today";
    EXPECT_EQ(log.Contains("Trying to load reward ad."), c.allowed) << c.countSoFar << " this hour";
    EXPECT_EQ(log.Contains("Android Toast Msg: Max daily screen ads reached."), !c.allowed);
  }
}

TEST(AdErrorHelperTest, DescriptionsByCode) {
  EXPECT_EQ(AdErrorHelper::GetDescription(AdErrorCode::MediationNoFill), "Show Fail: No ads to show.");
  EXPECT_EQ(AdErrorHelper::GetDescription(AdErrorCode::InterstitialShowException),
            "Exception while calling show interstitial.");
  // A value outside the enum's listed codes must fall through to the general text.
  EXPECT_EQ(AdErrorHelper::GetDescription(static_cast<AdErrorCode>(777)), "Unknown error code.");
  EXPECT_TRUE(AdErrorHelper::IsKnown(1037));
  EXPECT_FALSE(AdErrorHelper::IsKnown(511));
}

// Every description is a line of the interstitial's failure log: the whole table, by the numbers
// the ad network sends.
TEST(AdErrorHelperTest, EveryCodeHasItsOwnDescription) {
  struct Case {
    int code;
    const char* description;
  };
  // The last two entries check the fallback: 1038 lies between two known codes and 0 lies below
  // them all, and both give the general text.
  const Case cases[] = {
      {508, "Init failure of the mediation/Network, or API mode mismatch."},
      {509, "Show Fail: No ads to show."},
      {510, "Load Fail: Server response failed."},
      {520, "Show Fail: No internet connection."},
      {524, "Show Fail: Placement has reached its pace or capping limit."},
      {526, "Show Fail: Ad unit has reached its daily cap per session."},
      {1007, "Auction Fail: Auction request did not contain all required information."},
      {1022, "Show Fail: Cannot show a rewarded video while another is showing."},
      {1023, "Show Fail: No available rewarded video ads to show."},
      {1035, "Empty Waterfall: No ads available in the waterfall."},
      {1036, "Show Fail: Cannot show an interstitial while another is showing."},
      {1037, "Load Fail: Cannot load an interstitial while another is showing."},
      {1039, "Exception while calling show interstitial."},
      {1038, "Unknown error code."},
      {0, "Unknown error code."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdErrorHelper::GetDescription(static_cast<AdErrorCode>(c.code)), c.description) << "code " << c.code;
}

}  // namespace
}  // namespace game
