/*
 * Drives interstitial and rewarded ads through loading, showing and closing on simulated time, and
 * compares the whole list of events with the expected one. LoadAd and ShowAd report their results
 * in later frames, so each step is followed by enough frames for its events to arrive. An ad must
 * be loaded before it can show, and the SDK initialised before it can load. The overlay is shared
 * by both ad types, which is why one ad can block another.
 */
#include "sdk/admediation/fullscreen_ads.h"

#include <algorithm>
#include <string>

#include "ads_fixture.h"
#include "engine/core/command_line.h"
#include "engine/core/window.h"

namespace sdk::admediation {
namespace {

using FullscreenAdsTest = AdsTest;

// Taps are aimed at rectangles laid out for this size, so it has to match the size the overlay
// uses for hit tests.
constexpr int kW = engine::Window::kDefaultWidth, kH = engine::Window::kDefaultHeight;

TEST_F(FullscreenAdsTest, AnInterstitialLoadsAfterTheLoadTimeAndItsShowEventsArriveInOrder) {
  InitSdk();
  auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6", {.bidFloor = 6.0});
  Log log;
  Record(*ad, log);
  ad->LoadAd();
  ad->LoadAd();  // ignored while loading
  Frames(25);    // 0.42 s of 0.5 s
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(ad->IsAdReady());
  // 31 frames in all, 0.52 s, just past the load time. A single "loaded" also shows that the
  // second LoadAd started nothing.
  Frames(6);
  EXPECT_EQ(log, Log{"loaded"});
  EXPECT_TRUE(ad->IsAdReady());

  AdInfo shown;
  ad->OnAdDisplayed.AddListener([&](const AdInfo& i) { shown = i; });
  ad->ShowAd();
  EXPECT_TRUE(HouseAdOverlay::IsShowing());
  EXPECT_FALSE(ad->IsAdReady()) << "a shown ad is used up";
  EXPECT_EQ(log.size(), 1u) << "nothing inside the call";
  // Delivers "displayed" and "revenue", which ShowAd left waiting.
  Frames(1);
  TapCentre(HouseAdOverlay::ActionButtonRect(kW, kH));
  TapCentre(HouseAdOverlay::CloseButtonRect(kW, kH));
  EXPECT_FALSE(HouseAdOverlay::IsShowing());
  Frames(1);
  EXPECT_EQ(log, (Log{"loaded", "displayed", "revenue", "clicked", "closed"}));
  EXPECT_EQ(shown.placementName, "default");
  // The floor is a price per thousand shows, so one show pays 6.0 / 1000 = 0.006.
  EXPECT_DOUBLE_EQ(shown.revenue, 6.0 / 1000) << "a floor above the house price is what it pays";
}

TEST_F(FullscreenAdsTest, LoadFailuresArriveLaterWithTheirCodes) {
  struct Case {
    const char* how;
    int code;
  };
  // 509 is the code when the SDK is ready but the load is made to fail, 508 when the SDK or the
  // unit id is missing.
  for (Case c : {Case{"forced", 509}, Case{"--ads-fail", 509}, Case{"not initialised", 508}, Case{"no unit id", 508}}) {
    SCOPED_TRACE(c.how);
    // Every case starts uninitialised. Without this the "not initialised" case would inherit the
    // SDK started by the case before it.
    Mediation::ResetForTests();
    Mediation::Configure(Sim());
    const std::string how = c.how;
    if (how != "not initialised") InitSdk();
    // Configured after initialisation: the new settings apply to later loads without another
    // Initialize.
    if (how == "forced") {
      SimulationDef sim = Sim();
      sim.failLoads = true;
      Mediation::Configure(sim);
    }
    // Install reads the command line, so the flag is set just before it and cleared straight after
    // to keep it out of the next case.
    if (how == "--ads-fail") {
      engine::CommandLine::Set("--ads-fail", "");
      Mediation::Install();
      engine::CommandLine::Clear();
    }
    auto ad = RewardedAd::Create(how == "no unit id" ? "" : "r7k2m9q4x1c8v3b5");
    Log log;
    Record(*ad, log);
    ad->LoadAd();
    EXPECT_TRUE(log.empty());
    Frames(40);
    EXPECT_EQ(log, Log{"load-failed " + std::to_string(c.code)});
    EXPECT_FALSE(ad->IsAdReady());
  }
}

TEST_F(FullscreenAdsTest, AFailRateFailsThatShareOfLoadsAndTheSameSeedFailsTheSameOnes) {
  // Which of 200 loads fail under --ads-fail-rate with a seed, as a string of 0 and 1.
  auto pattern = [](const char* rate, const char* seed) {
    // A fresh SDK for each run, so the outcome depends on the rate and the seed alone and not on
    // the loads of an earlier run.
    Mediation::ResetForTests();
    Mediation::Configure(Sim());
    InitSdk();
    engine::CommandLine::Set("--ads-fail-rate", rate);
    engine::CommandLine::Set("--seed", seed);
    Mediation::Install();
    engine::CommandLine::Clear();
    auto ad = RewardedAd::Create("r7k2m9q4x1c8v3b5");
    std::string failed;
    ad->OnAdLoadFailed.AddListener([&](const AdError&) { failed += '1'; });
    ad->OnAdLoaded.AddListener([&](const AdInfo&) { failed += '0'; });
    // Each load gets 40 frames, 0.67 s, to finish before the next, since a LoadAd during loading
    // is ignored and would lose a digit.
    for (int i = 0; i < 200; ++i) {
      ad->LoadAd();
      Frames(40);
    }
    return failed;
  };
  const std::string a = pattern("0.3", "7");
  ASSERT_EQ(a.size(), 200u);
  const auto fails = std::count(a.begin(), a.end(), '1');
  // A rate of 0.3 over 200 loads averages 60 failures. The limits leave 20 either way, about three
  // standard deviations.
  EXPECT_GT(fails, 40) << a;
  EXPECT_LT(fails, 80) << a;
  EXPECT_EQ(pattern("0.3", "7"), a);
  EXPECT_NE(pattern("0.3", "8"), a);
  // The two ends of the range are exact: 0 fails no load and 1 fails all of them, whatever the
  // seed.
  EXPECT_EQ(pattern("0", "7"), std::string(200, '0'));
  EXPECT_EQ(pattern("1", "7"), std::string(200, '1'));
}

TEST_F(FullscreenAdsTest, AShowThatCannotHappenGivesTheDisplayFailedEvent) {
  InitSdk();
  auto interstitial = InterstitialAd::Create("k3q9z1v7m2x8c4b6");
  auto rewarded = RewardedAd::Create("r7k2m9q4x1c8v3b5");
  Log ilog, rlog;
  Record(*interstitial, ilog);
  Record(*rewarded, rlog);
  // Neither ad has loaded. The same mistake gives a different code for each ad type.
  interstitial->ShowAd();
  rewarded->ShowAd();
  EXPECT_TRUE(ilog.empty() && rlog.empty());
  Frames(1);
  EXPECT_EQ(ilog, Log{"display-failed 509"}) << "not ready";
  EXPECT_EQ(rlog, Log{"display-failed 1023"});
  EXPECT_FALSE(HouseAdOverlay::IsShowing());

  interstitial->LoadAd();
  rewarded->LoadAd();
  Frames(40);
  // The rewarded ad takes the overlay first, so the interstitial is refused with 1036 although it
  // is ready.
  rewarded->ShowAd();
  interstitial->ShowAd();  // one full-screen ad at a time
  interstitial->LoadAd();  // fine: this one is not showing
  Frames(1);
  // The reload adds no event yet: one frame has passed and a load takes 30.
  EXPECT_EQ(ilog, (Log{"display-failed 509", "loaded", "display-failed 1036"}));
  EXPECT_TRUE(interstitial->IsAdReady()) << "a refused show keeps the ad";
  EXPECT_TRUE(HouseAdOverlay::IsShowingRewarded());
}

TEST_F(FullscreenAdsTest, AnInterstitialCannotLoadWhileItShows) {
  InitSdk();
  auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6");
  Log log;
  Record(*ad, log);
  ad->LoadAd();
  Frames(40);
  ad->ShowAd();
  ad->LoadAd();
  Frames(2);
  // The refusal comes within two frames, without waiting out the load time.
  EXPECT_EQ(log, (Log{"loaded", "displayed", "revenue", "load-failed 1037"}));
}

TEST_F(FullscreenAdsTest, ARewardedAdGrantsItsRewardOnceWhenTheCountdownEnds) {
  InitSdk();
  auto ad = RewardedAd::Create("r7k2m9q4x1c8v3b5");
  Log log;
  Record(*ad, log);
  ad->LoadAd();
  Frames(40);
  ad->ShowAd();
  Frames(30);  // half the 1 s countdown
  EXPECT_FALSE(HouseAdOverlay::Closable());
  TapCentre(HouseAdOverlay::CloseButtonRect(kW, kH));  // no close button yet
  EXPECT_TRUE(HouseAdOverlay::IsShowing());
  // Brings the time on screen to the full second, when the reward is due and the ad can be closed.
  Frames(30);
  EXPECT_TRUE(HouseAdOverlay::Closable());
  Frames(120);  // more time on screen grants nothing more
  Tap(20, 20);  // after the countdown any click closes
  Frames(1);
  EXPECT_EQ(log, (Log{"loaded", "displayed", "revenue", "rewarded 1", "closed"}));

  // Closing before the end forfeits the reward.
  log.clear();
  ad->LoadAd();
  Frames(40);
  ad->ShowAd();
  // A third of a second into the countdown. Escape closes the ad even now, when a tap on the close
  // button's place does nothing.
  Frames(20);
  Key(SDLK_ESCAPE);
  // Two more seconds, so a reward that still arrived after the close would show up in the log.
  Frames(120);
  EXPECT_EQ(log, (Log{"loaded", "displayed", "revenue", "closed"}));
}

TEST_F(FullscreenAdsTest, AReloadWhileReadyReportsTheNewAdAndADroppedAdHearsNothing) {
  InitSdk();
  auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6");
  Log log;
  Record(*ad, log);
  ad->LoadAd();
  Frames(40);
  ad->LoadAd();
  Frames(40);
  // The reload's second "loaded" is followed by "info-changed" with the new ad's load number, 2.
  EXPECT_EQ(log, (Log{"loaded", "loaded", "info-changed 2"}));

  ad->ShowAd();
  // Refused because the ad is showing, so a failure event is waiting, along with those of the
  // show, when the object is dropped.
  ad->LoadAd();
  ad.reset();  // its pending events are dropped; the overlay can still be closed
  Frames(40);
  Key(SDLK_ESCAPE);
  Frames(2);
  // Still the three entries from the two loads.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(HouseAdOverlay::IsShowing());
}

}  // namespace
}  // namespace sdk::admediation
