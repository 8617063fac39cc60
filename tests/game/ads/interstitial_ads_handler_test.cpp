/*
 * Checks when the interstitial handler lets a request or a show through: first-ad delay, cooldown,
 * caps, back-off, request protection, remote switches and the block after a reward. The tests
 * write stamps and counters to the preferences, launch, move the fake UTC clock to just before and
 * just after a limit, and read the decision from the log, the toasts or the counters. Since
 * several rules can refuse the same request, a test first puts the others out of play with old
 * stamps or the seen flag. Simulated loads and shows progress with frames, whereas the limits
 * follow the UTC clock.
 */
#include "game/ads/interstitial_ads_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ads/ads_fixture.h"
#include "game/services/vesk_remote_settings.h"
#include "sdk/android/toast_overlay.h"

namespace game {
namespace {

using engine::DateTime;
using engine::LogCapture;
using engine::PreferenceStore;
using engine::TimeSpan;
using sdk::admediation::HouseAdOverlay;

class InterstitialTest : public testing_support::AdsTest {
 protected:
  // The first-ad delay began long ago: only caps and cooldowns apply.
  void FirstDelayOver() { StoreTime(InterstitialAdsHandler::cb_alwnx_ticks, engine::UtcClock::Now() - TimeSpan::FromDays(3)); }
  // A request that loads, then a show that displays; the player closes the ad.
  void LoadAndShow() {
    // The counts are read before the request, so the waits below look for an increase and the
    // helper works at any point in a test.
    const int loads = Screen().SuccesLoadCount(), shown = Screen().ShowPerDay();
    Screen().cache_interstitial();
    ASSERT_TRUE(WaitForLoad(loads, Screen().FailLoadCount(), false));
    AdsManager::Instance->ShowInterstitialIfAble();
    // WaitForLoad also returns after a failed load, so it is the rise of the daily count that
    // proves an ad was displayed.
    ASSERT_TRUE(RunUntil([&] { return Screen().ShowPerDay() > shown; })) << "the interstitial was not displayed";
    CloseAd();
  }
};

TEST_F(InterstitialTest, TheFirstInterstitialWaitsTwoMinutesFromTheFirstAttemptMeasuredOnce) {
  Ready();
  {
    LogCapture log;
    // This first attempt is refused, but it is also what writes the stamp from which the two
    // minutes are counted.
    Screen().cache_interstitial();
    EXPECT_TRUE(log.Contains("Time remaining until next ad allowed: 02m : 00s"));
  }
  const std::string stamp = Stored(InterstitialAdsHandler::cb_alwnx_ticks);
  EXPECT_EQ(stamp, engine::UtcClock::Now().ToRoundTripString());
  Advance(60);
  Ready();  // a new launch does not restart the delay
  struct Case {
    double at;  // seconds after the first attempt
    const char* line;
  };
  // The times are absolute from the first attempt: at 119 s one of the 120 s is left, and at 121 s
  // the delay is over. Had the relaunch at 60 s restarted it, both lines would differ.
  for (Case c : {Case{119, "Time remaining until next ad allowed: 00m : 01s"},
                 Case{121, "Attempting to load interstitial ad..."}}) {
    clock_.Set(kWednesday + TimeSpan::FromSeconds(c.at));
    LogCapture log;
    Screen().cache_interstitial();
    EXPECT_TRUE(log.Contains(c.line)) << "at " << c.at << " s expected \"" << c.line << "\"";
  }
  EXPECT_EQ(Stored(InterstitialAdsHandler::cb_alwnx_ticks), stamp) << "the first-ad stamp is written once";
}

TEST_F(InterstitialTest, TheCooldownAfterADisplayedInterstitialIsShorterOnAUtcWeekend) {
  struct Case {
    DateTime seenAt;
    int after;
    bool allowed;
  };
  // The limits are 120 s on the Wednesday and 90 s on the Saturday, so 119 s and 89 s each leave
  // one second to wait, while 121 s and 91 s are past it.
  for (Case c : {Case{kWednesday, 119, false}, Case{kWednesday, 121, true}, Case{kSaturday, 89, false},
                 Case{kSaturday, 91, true}}) {
    PreferenceStore::DeleteAll();
    clock_.Set(c.seenAt);
    // With the first interstitial marked as seen, the cooldown decides and not the first-ad delay.
    PreferenceStore::SetInt(InterstitialAdsHandler::seen_first_interstitial, 1);
    StoreTime("last_time_interstital_was_seen", c.seenAt);
    Ready();
    Advance(c.after);
    LogCapture log;
    Screen().cache_interstitial();
    EXPECT_EQ(log.Contains("Attempting to load interstitial ad..."), c.allowed)
        << c.after << " s after the last interstitial on " << c.seenAt.ToRoundTripString();
    if (!c.allowed) EXPECT_TRUE(log.Contains("Time remaining until next ad allowed: 00m : 01s"));
  }
}

TEST_F(InterstitialTest, TheHourlyCapRefusesTheNextOneUntilTheWindowResets) {
  struct Case {
    DateTime start;
    int cap;
  };
  // The hourly cap also depends on the day: 2 on the Wednesday, 3 on the Saturday.
  for (Case c : {Case{kWednesday, 2}, Case{kSaturday, 3}}) {
    PreferenceStore::DeleteAll();
    clock_.Set(c.start);
    FirstDelayOver();
    Ready();
    ASSERT_TRUE(Screen().DidNotExceedNumberOfInterstitials()) << "the first check starts both windows";
    for (int i = 0; i < c.cap; ++i) {
      // A step of 121 s clears the longer 120 s cooldown on both days, so the loop is held up by
      // the hourly cap alone.
      Advance(121);
      LoadAndShow();
    }
    EXPECT_EQ(Screen().ShowPerHour(), c.cap);
    // The cooldown has passed here too, so the refusal can only come from the cap. On the Saturday
    // this is 4 x 121 = 484 s, well inside the hour.
    Advance(121);
    {
      LogCapture log;
      Screen().cache_interstitial();
      EXPECT_TRUE(log.Contains("Max interstitials reached.")) << "interstitial " << c.cap + 1 << " in the hour";
      EXPECT_TRUE(log.Contains("Android Toast Msg: Max hourly screen ads reached."));
    }
    // The hourly window began at the first check, 121 s before the first interstitial.
    clock_.Set(c.start + TimeSpan::FromSeconds(3599));
    LogCapture before;
    Screen().cache_interstitial();
    EXPECT_TRUE(before.Contains("Max interstitials reached.")) << "at 3,599 s the window still runs";
    clock_.Set(c.start + TimeSpan::FromSeconds(3601));
    LogCapture after;
    // The request itself notices that the window is over and clears the hourly count, so the count
    // is read after it.
    Screen().cache_interstitial();
    EXPECT_EQ(Screen().ShowPerHour(), 0) << "the reset zeroes the hourly count";
    EXPECT_EQ(Screen().ShowPerDay(), c.cap) << "the daily count stays";
    EXPECT_TRUE(after.Contains("Attempting to load interstitial ad..."));
  }
}

TEST_F(InterstitialTest, FailedLoadsBackOffDoublingFromTheRequestUpToFiveMinutes) {
  // Set before Ready, because the launch configures the SDK from sim_.
  sim_.failLoads = true;
  FirstDelayOver();
  Ready();
  DateTime request = engine::UtcClock::Now();
  // The wait doubles from 60 s; the fourth would be 480 s and is held at 300 s, where it stays.
  for (int delay : {60, 120, 240, 300, 300}) {
    LogCapture log;
    clock_.Set(request);
    Screen().cache_interstitial();
    Advance(5);  // the failure arrives a little after the request
    // The failure count is read as an argument before the wait begins, so the wait ends at the
    // next failure. No load succeeds in this test, which is why 0 serves for the loads.
    ASSERT_TRUE(WaitForLoad(0, Screen().FailLoadCount(), false));
    EXPECT_TRUE(log.Contains("Ad Load Failed (" + std::to_string(Screen().FailLoadCount()) +
                             "): Show Fail: No ads to show."));
    EXPECT_TRUE(log.Contains("Next retry in " + std::to_string(delay) + "s (Exponential backoff)"))
        << "failure " << Screen().FailLoadCount();
    // Measured from the request and not from the failure 5 s later: at delay - 1 exactly one
    // second must be left.
    clock_.Set(request + TimeSpan::FromSeconds(delay - 1));
    log.Clear();
    Screen().cache_interstitial();
    EXPECT_TRUE(log.Contains("Android Toast Msg: Interstitial Fail cooldown active. Try again in 00m:01s"))
        << "1 s before the " << delay << " s back-off ends";
    // One second past the back-off, so the next request is accepted and fails in its turn.
    request = request + TimeSpan::FromSeconds(delay + 1);
  }
  // A code outside the SDK's table is named by its number.
  sim_.loadFailCode = 777;
  // Changing sim_ alone does not reach an SDK that is already running; it has to be configured
  // again.
  sdk::admediation::Mediation::Configure(sim_);
  clock_.Set(request);
  LogCapture log;
  Screen().cache_interstitial();
  ASSERT_TRUE(WaitForLoad(0, Screen().FailLoadCount(), false));
  // The loop produced five failures, so this one is the sixth.
  EXPECT_TRUE(log.Contains("Ad Load Failed (6): Unknown error code: 777"));
}

TEST_F(InterstitialTest, ARequestIsProtectedFor45SecondsAndALoadedAdIsNotRequestedAgain) {
  FirstDelayOver();
  Ready();
  {
    LogCapture log;
    Screen().cache_interstitial();
    ASSERT_TRUE(WaitForLoad(0, 0, false));
    EXPECT_TRUE(log.Contains("Android Toast Msg: Loading screen ad..."));
    EXPECT_TRUE(log.Contains("Android Toast Msg: Interstitial loaded Count:1"));
  }
  struct Case {
    int at;
    const char* line;
  };
  // The ad is already loaded at 44 s, yet the protection answers first. Only after 45 s does the
  // handler get as far as reporting the loaded ad.
  for (Case c : {Case{44, "Android Toast Msg: protect interstitial request too early"},
                 Case{46, "Interstitial ad already loaded."}, Case{46, "Android Toast Msg: Screen ad is ready."}}) {
    clock_.Set(kWednesday + TimeSpan::FromSeconds(c.at));
    LogCapture log;
    Screen().cache_interstitial();
    EXPECT_TRUE(log.Contains(c.line)) << c.at << " s after the request";
  }
}

TEST_F(InterstitialTest, InADevelopmentBuildToastsAnnounceTheFirstAdDelayOnceAndCountItDown) {
  engine::AppInfo::SetDevelopmentBuild(true);
  Ready();
  struct Case {
    int at;                   // seconds after the first attempt
    std::vector<std::string> toasts;
  };
  // At 75 s, 120 - 75 = 45 s remain, and the notice about the saved stamp is not repeated. At
  // exactly 120 s the delay counts as over and loading starts.
  const Case cases[] = {
      {0, {"First ad timestamp saved. Will show in 120 seconds.", "First interstitial can Load ad in: 00h 02m 00s"}},
      {75, {"First interstitial can Load ad in: 00h 00m 45s"}},
      {120, {"Loading screen ad..."}},
  };
  for (const Case& c : cases) {
    clock_.Set(kWednesday + TimeSpan::FromSeconds(c.at));
    // Cleared before each request, so the history holds only the toasts of that one attempt.
    sdk::android::ToastOverlay::Clear();
    Screen().cache_interstitial();
    EXPECT_EQ(sdk::android::ToastOverlay::History(), c.toasts) << c.at << " s after the first attempt";
  }
}

TEST_F(InterstitialTest, RemoteSwitchesRefuseARequestWithTheirOwnLine) {
  struct Case {
    const char* document;
    const char* line;
  };
  for (Case c : {Case{R"({"ads_default": false})", "All ads disabled via remote config."},
                 Case{R"({"screen_ads_enable": false})", "Interstitials ads disabled via remote config."}}) {
    // With the first-ad delay out of the way, the remote switch is what refuses the request.
    FirstDelayOver();
    Ready();
    WriteFile(VeskRemoteSettings::CacheFileName, c.document);
    VeskRemoteSettings::AutoLoad();
    VeskRemoteSettings::Get()->LoadCachedSettings();
    LogCapture log;
    Screen().cache_interstitial();
    EXPECT_TRUE(log.Contains(c.line)) << c.document;
    // The refusal must come before the load begins; its line alone would not prove that no request
    // went out.
    EXPECT_FALSE(log.Contains("Attempting to load interstitial ad...")) << c.document;
  }
}

TEST_F(InterstitialTest, NoInterstitialShowsWithin30SecondsOfAGrantedReward) {
  FirstDelayOver();
  Ready();
  Screen().cache_interstitial();
  ASSERT_TRUE(WaitForLoad(0, 0, false));
  // The stamp stands in for a reward that was just watched, so no rewarded ad has to be played.
  StoreTime("last_time_reward_was_seen", kWednesday);
  struct Case {
    int after;
    bool shows;
  };
  // The refusal at 29 s must not use up the loaded ad, since the show at 31 s relies on the same
  // one.
  for (Case c : {Case{29, false}, Case{31, true}}) {
    clock_.Set(kWednesday + TimeSpan::FromSeconds(c.after));
    LogCapture log;
    Screen().ShowInterstitial();
    Frames(2);
    EXPECT_EQ(HouseAdOverlay::IsShowing(), c.shows) << c.after << " s after the reward";
    EXPECT_EQ(log.Contains("You recently watch a reward ad wait a little"), !c.shows);
  }
}

TEST_F(InterstitialTest, StampsInTheFutureAfterTheClockWentBackCountAsExpired) {
  // Taken at face value, these stamps would hold requests and shows back for five hours and more;
  // a stamp ahead of the clock has to count as expired instead.
  const DateTime later = kWednesday + TimeSpan::FromHours(5);
  PreferenceStore::SetInt(InterstitialAdsHandler::seen_first_interstitial, 1);
  StoreTime("last_time_interstital_was_seen", later);
  StoreTime("last_date_interstitial_request_date_time", later);
  // Without stored lengths the request protection and the back-off would have nothing to enforce,
  // and passing them would prove little.
  PreferenceStore::SetFloat("interstitial_request_cooldown", 45);
  PreferenceStore::SetFloat("interstital_cooldown", 300);
  StoreTime("last_time_reward_was_seen", later);
  Ready();
  // The minimum date means there is no wait at all, not merely one that has just ended.
  EXPECT_EQ(Screen().GetNextAllowedAdShowTime(), DateTime::MinValue());
  LogCapture log;
  Screen().cache_interstitial();
  EXPECT_TRUE(log.Contains("Attempting to load interstitial ad...")) << "request cooldown and back-off are over";
  ASSERT_TRUE(WaitForLoad(0, 0, false));
  Screen().ShowInterstitial();
  ASSERT_TRUE(RunUntil([&] { return Screen().ShowPerDay() == 1; })) << "the post-reward block is over";
}

TEST_F(InterstitialTest, AFirstAdDelayAndFullWindowsStartedInTheFutureAreOver) {
  const DateTime later = kWednesday + TimeSpan::FromDays(1);
  StoreTime(InterstitialAdsHandler::cb_alwnx_ticks, later);
  StoreTime("interstitial_hour_reset", later);
  StoreTime("interstitial_daily_reset", later);
  // Two is the full hourly cap on a Wednesday, so a request can only pass if the window stamped a
  // day ahead is treated as over and its count cleared.
  PreferenceStore::SetInt("interstitial_count_hour", 2);
  PreferenceStore::SetInt("interstitial_count_daily", 10);
  Ready();
  EXPECT_EQ(Screen().GetNextAllowedAdShowTime(), DateTime::MinValue());
  LogCapture log;
  Screen().cache_interstitial();
  EXPECT_TRUE(log.Contains("Attempting to load interstitial ad...")) << "neither the delay nor a cap holds";
  // The daily count was 10 before the request; reading 0 shows that the window was reset and not
  // just ignored.
  EXPECT_EQ(Screen().ShowPerDay(), 0);
  EXPECT_EQ(Stored(InterstitialAdsHandler::cb_alwnx_ticks), later.ToRoundTripString()) << "the stamp is never rewritten";
}

}  // namespace
}  // namespace game
