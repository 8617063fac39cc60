/*
 * Drives the rewarded ad handler through requesting, loading, showing and granting, with a
 * simulated ad SDK and a fake clock. A request has to pass several gates: the SDK, the remote
 * switches, the hourly and daily caps, the cooldowns after a request, a failure or a reward, and
 * the check for an ad already loaded. Since most refusals leave no other trace, the tests tell the
 * gates apart by their log lines. The gates' counts and time stamps live in the preference store,
 * so a test can seed them before Ready as if an earlier run had left them.
 */
#include "game/ads/rewarded_ads_handler.h"

#include <gtest/gtest.h>

#include "game/ads/ads_fixture.h"
#include "game/services/vesk_remote_settings.h"

namespace game {
namespace {

using engine::DateTime;
using engine::LogCapture;
using engine::PreferenceStore;
using engine::TimeSpan;
using sdk::admediation::HouseAdOverlay;

class RewardedTest : public testing_support::AdsTest {
 protected:
  void LoadReward() {
    // The counts are taken before the request, so the helper also works after earlier loads. A
    // failed ASSERT leaves only this helper, not the test that called it.
    const int loads = Reward().SuccedLoad();
    Reward().cache_reward();
    ASSERT_TRUE(WaitForLoad(loads, Reward().FailLoad(), true));
    ASSERT_EQ(Reward().SuccedLoad(), loads + 1) << "the rewarded ad did not load";
  }
  // Watches the showing rewarded ad to the end of its countdown.
  void WatchToTheEnd() {
    ASSERT_TRUE(RunUntil([] { return HouseAdOverlay::IsShowingRewarded() && HouseAdOverlay::Closable(); }));
    // Callers check the reward's effects right after this returns, so the frames here leave time
    // for the reward to be delivered.
    Frames(2);
  }
};

// An empty component that serves only as the owner of listeners, so that destroying its game
// object ends their life.
class SceneListener : public engine::Component {};

TEST_F(RewardedTest, TheFirstRequestEverPassesEveryGate) {
  Ready();
  LogCapture log;
  Reward().cache_reward();
  EXPECT_TRUE(log.Contains("Trying to load reward ad."));
  for (const char* refusal : {"Max reward ads reached.", "Skipping ad request due to cooldown.",
                              "Reward recently active, wait before requesting again."})
    EXPECT_FALSE(log.Contains(refusal)) << refusal;
  // The stamp is written when the request is made, before any result, because the cooldowns count
  // from it.
  EXPECT_EQ(Stored("RewardLastAdRequestTime"), kWednesday.ToRoundTripString());
}

TEST_F(RewardedTest, RemoteSwitchesRefuseARequestWithTheirOwnLine) {
  struct Case {
    const char* document;
    const char* line;
  };
  // ads_default turns off every kind of ad, reward_ads_enable only this one. The document is
  // loaded after Ready, so the switch has to be read at request time.
  for (Case c : {Case{R"({"ads_default": false})", "All ads disabled via remote config."},
                 Case{R"({"reward_ads_enable": false})", "Reward ads disabled via remote config."}}) {
    Ready();
    WriteFile(VeskRemoteSettings::CacheFileName, c.document);
    VeskRemoteSettings::AutoLoad();
    VeskRemoteSettings::Get()->LoadCachedSettings();
    LogCapture log;
    Reward().cache_reward();
    EXPECT_TRUE(log.Contains(c.line)) << c.document;
    EXPECT_FALSE(log.Contains("Trying to load reward ad.")) << c.document;
  }
}

TEST_F(RewardedTest, HourlyAndDailyCapsWithTheWeekendVariantAndTheirResets) {
  struct Case {
    DateTime now;
    int perHour, perDay;
    int hourStartedAgo, dayStartedAgo;  // seconds
    bool allowed;
    int hourAfter, dayAfter;
  };
  const int kDay = 86400;
  // The caps are 4 an hour on weekdays, 3 on weekends and 10 a day. At 3601 s the hourly count
  // alone restarts, so 4 and 4 become 0 and 4; one second past a day clears both.
  for (Case c : {Case{kWednesday, 3, 3, 600, 600, true, 3, 3},
                 Case{kWednesday, 4, 4, 600, 600, false, 4, 4},
                 Case{kSaturday, 2, 2, 600, 600, true, 2, 2},
                 Case{kSaturday, 3, 3, 600, 600, false, 3, 3},
                 Case{kWednesday, 2, 10, 600, 600, false, 2, 10},        // the daily cap
                 Case{kWednesday, 4, 4, 3601, 3601, true, 0, 4},         // the hour is over
                 Case{kWednesday, 4, 10, 3601, kDay + 1, true, 0, 0}}) { // the day is over
    // Each case starts from an empty store, otherwise the request stamp of the case before would
    // add a cooldown to the result.
    PreferenceStore::DeleteAll();
    clock_.Set(c.now);
    PreferenceStore::SetInt("reward_per_hour", c.perHour);
    PreferenceStore::SetInt("reward_per_day", c.perDay);
    StoreTime("hourly_reward_time", c.now - TimeSpan::FromSeconds(c.hourStartedAgo));
    StoreTime("daily_reward_time", c.now - TimeSpan::FromSeconds(c.dayStartedAgo));
    Ready();
    LogCapture log;
    Reward().cache_reward();
    EXPECT_EQ(log.Contains("Trying to load reward ad."), c.allowed)
        << c.perHour << " this hour, " << c.perDay << " today on " << c.now.ToRoundTripString();
    EXPECT_EQ(log.Contains("Max reward ads reached."), !c.allowed);
    // An allowed request does not raise the counts, so 3 stays 3; only a granted reward does.
    EXPECT_EQ(Reward().RewardsPerHour(), c.hourAfter);
    EXPECT_EQ(Reward().RewardsPerDay(), c.dayAfter);
  }
}

TEST_F(RewardedTest, FailedLoadsBackOffOneAndAHalfTimesFromTheRequestUpToThreeMinutes) {
  sim_.failLoads = true;
  Ready();
  DateTime request = kWednesday;
  // The wait is 60 x 1.5^(n-1) seconds: 60, 90, 135, then 202.5, which is cut to 180 and stays
  // there.
  for (int delay : {60, 90, 135, 180, 180}) {
    clock_.Set(request);
    LogCapture log;
    Reward().cache_reward();
    ASSERT_TRUE(log.Contains("Trying to load reward ad."));
    Advance(10);  // the failure arrives 10 s after the request; the back-off counts from the request
    ASSERT_TRUE(WaitForLoad(0, Reward().FailLoad(), true));
    EXPECT_TRUE(log.Contains("Ad Load Failed (" + std::to_string(Reward().FailLoad()) + "): error 509"));
    EXPECT_TRUE(log.Contains("Android Toast Msg: Reward fail to load error code 509"));
    EXPECT_EQ(PreferenceStore::GetFloat("Reward_fail_cooldown", -1), delay) << "failure " << Reward().FailLoad();
    // One second before the end the text must say 00m:01s. Counting from the failure, which came
    // 10 s later, would give 00m:11s.
    clock_.Set(request + TimeSpan::FromSeconds(delay - 1));
    log.Clear();
    Reward().cache_reward();
    EXPECT_TRUE(log.Contains("[Reward] Skipping fail cooldown — wait 00m:01s"));
    EXPECT_TRUE(log.Contains("Skipping ad request due to cooldown."));
    // One second past the delay, the next request is let through and fails in turn, which raises
    // the exponent.
    request = request + TimeSpan::FromSeconds(delay + 1);
  }
}

TEST_F(RewardedTest, TheRequestCooldownIsClearedByALoadButALoadedAdIsNotRequestedAgain) {
  Ready();
  Reward().cache_reward();
  Advance(20);
  LogCapture log;
  Reward().cache_reward();
  // The request cooldown is 45 s, and 20 s of it have passed.
  EXPECT_TRUE(log.Contains("[Reward] Skipping reward request to quick request — wait 00m:25s"));
  ASSERT_TRUE(WaitForLoad(0, 0, true));
  EXPECT_TRUE(log.Contains("Android Toast Msg: Reward loaded. Load count 1"));
  log.Clear();
  Reward().cache_reward();
  // The refusal now comes from the loaded ad; no cooldown line may appear, since the load cleared
  // the wait.
  EXPECT_TRUE(log.Contains("Android Toast Msg: Reward is already loaded"));
  EXPECT_FALSE(log.Contains("Skipping ad request due to cooldown."));
}

TEST_F(RewardedTest, AGrantedRewardRunsTheContinuationOnceThenTheAnalyticsAndStartsTheCooldown) {
  Ready();
  LoadReward();
  std::string trace;
  engine::EventList<> continuation;
  continuation.AddListener([&] { trace += "continue "; });
  Reward().OnCompletedRewardAnalyticsCallback.AddListener([&] { trace += "analytics "; });
  AdsManager::Instance->ShowRewardedVideo(continuation);
  WatchToTheEnd();
  // The order is part of the contract: the player's continuation runs first, then the analytics,
  // each once.
  EXPECT_EQ(trace, "continue analytics ");
  EXPECT_EQ(Reward().RewardsPerHour(), 1);
  EXPECT_EQ(Reward().RewardsPerDay(), 1);
  EXPECT_EQ(Stored("last_time_reward_was_seen"), kWednesday.ToRoundTripString());
  CloseAd();
  EXPECT_EQ(trace, "continue analytics ") << "closing the ad runs nothing more";

  struct Case {
    int after;
    bool allowed;
    bool recently;
  };
  // The reward cooldown is 120 s from the grant: at 119 s one second is left, at 121 s it is over.
  // WatchedRewardAdRecently changes its answer between the same two moments.
  for (Case c : {Case{119, false, true}, Case{121, true, false}}) {
    clock_.Set(kWednesday + TimeSpan::FromSeconds(c.after));
    LogCapture log;
    EXPECT_EQ(AdsManager::Instance->WatchedRewardAdRecently(), c.recently);
    Reward().cache_reward();
    EXPECT_EQ(log.Contains("Trying to load reward ad."), c.allowed) << c.after << " s after the reward";
    if (!c.allowed) {
      EXPECT_TRUE(log.Contains("[Ad] Skipping reward — wait 00m:01s before showing another."));
      EXPECT_TRUE(log.Contains("Reward recently active, wait before requesting again."));
    }
  }
}

TEST_F(RewardedTest, ARewardWithoutAContinuationIsIgnoredAndAShowWithoutAnAdKeepsNone) {
  Ready();
  LogCapture log;
  Reward().show_reward(engine::EventList<>{});
  EXPECT_TRUE(log.Contains("Android Toast Msg: No Rewards Available"));
  // A continuation kept from a show that failed would run on some later, unrelated reward.
  EXPECT_FALSE(Reward().OnCompletedRewardCallback.has_value());
  // The SDK's reward callback is called directly with no show pending. Without a continuation
  // nothing is counted or stamped, so no cooldown starts either.
  Reward().OnAdRewarded({}, {});
  EXPECT_TRUE(log.Contains("NEW Reward Claim callback"));
  EXPECT_EQ(Reward().RewardsPerDay(), 0);
  EXPECT_EQ(Stored("last_time_reward_was_seen"), "<none>");
}

TEST_F(RewardedTest, ListenersOfASceneThatIsGoneAreNotCalled) {
  Ready();
  LoadReward();
  // The game-over screen of an earlier scene hung its listeners on the process-long lists.
  auto* gone = engine::GameObject::Create("GameOverScreen")->AddComponent<SceneListener>();
  int calls = 0;
  // The listener is tied to its owner. Either branch would add at least 10, so any call after the
  // owner's death spoils the expected total of 1.
  Reward().OnCompletedRewardAnalyticsCallback.AddListener(*gone, [&calls, gone] { calls += gone->enabled() ? 10 : 20; });
  Reward().OnLoadAdCallback.AddListener(*gone, [&calls, gone] { calls += gone->enabled() ? 10 : 20; });
  engine::Destroy(&gone->gameObject());
  Frames(2);  // the scene has unloaded
  auto* screen = engine::GameObject::Create("SaveMeScreen")->AddComponent<SceneListener>();
  engine::EventList<> continuation;
  continuation.AddListener(*screen, [&calls] { calls += 1; });
  AdsManager::Instance->ShowRewardedVideo(continuation);
  WatchToTheEnd();
  EXPECT_EQ(calls, 1) << "only the live screen's continuation ran";
  // Listeners of a dead owner are dropped, not merely skipped, which keeps the process-long lists
  // from growing with every scene.
  EXPECT_EQ(Reward().OnCompletedRewardAnalyticsCallback.GetListenerCount(), 0);
  EXPECT_EQ(Reward().OnLoadAdCallback.GetListenerCount(), 0);
}

TEST_F(RewardedTest, StampsInTheFutureAfterTheClockWentBackCountAsExpired) {
  const DateTime later = kWednesday + TimeSpan::FromHours(5);
  // Taken literally, each of these values would refuse the request: two cooldowns that start five
  // hours from now, a recent reward and two full windows that began in the future.
  StoreTime("RewardLastAdRequestTime", later);
  PreferenceStore::SetFloat("reward_request_cooldown", 45);
  PreferenceStore::SetFloat("Reward_fail_cooldown", 180);
  StoreTime("last_time_reward_was_seen", later);
  StoreTime("hourly_reward_time", later);  // both windows full, and started "in the future"
  StoreTime("daily_reward_time", later);
  PreferenceStore::SetInt("reward_per_hour", 4);
  PreferenceStore::SetInt("reward_per_day", 10);
  Ready();
  EXPECT_FALSE(AdsManager::Instance->WatchedRewardAdRecently());
  LogCapture log;
  Reward().cache_reward();
  EXPECT_TRUE(log.Contains("Trying to load reward ad."));
  EXPECT_EQ(Reward().RewardsPerHour(), 0) << "the windows restarted";
}

TEST_F(RewardedTest, BeforeTheSdkStartsNothingIsAvailableOrRequested) {
  // The app is launched but the SDK is not started, so query, request and show must each return
  // after logging their reason.
  Launch();
  LogCapture log;
  EXPECT_FALSE(AdsManager::Instance->IsRewardVideoAvailable());
  EXPECT_TRUE(log.Contains("Probably not android device"));
  Reward().cache_reward();
  EXPECT_TRUE(log.Contains("Ad Initialization fail, cannot cache reward Ad."));
  AdsManager::Instance->ShowRewardedVideo({});
  EXPECT_TRUE(log.Contains("No rewards loaded. Load a new reward"));
}

}  // namespace
}  // namespace game
