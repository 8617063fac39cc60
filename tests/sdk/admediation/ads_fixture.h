// Shared set-up of the mediation tests: a fresh loop and SDK with short simulated times, frame
// helpers, and a recorder that writes every event of an ad object as a word into a list.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/loop.h"
#include "engine/input/input.h"
#include "sdk/admediation/fullscreen_ads.h"
#include "sdk/admediation/house_ad_overlay.h"
#include "sdk/admediation/mediation.h"
#include "support/test_support.h"

namespace sdk::admediation {

// Each test starts and ends with a full reset, because the mediation layer and the overlay are
// reached through static calls and would carry state from one test to the next.
class AdsTest : public testing::Test {
 protected:
  static constexpr const char* kAppKey = "85460dcd5";
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    ResetAllForTests();
    engine::Input::Install();
    Mediation::Install();
    Mediation::Configure(Sim());
  }
  void TearDown() override { ResetAllForTests(); }

  // At 60 frames a second these times are 6 frames to initialise, 30 to load and 60 for the
  // rewarded countdown. The frame counts in the tests are chosen around them, so change both
  // together.
  static SimulationDef Sim() {
    SimulationDef def;
    def.initSeconds = 0.1;
    def.loadSeconds = 0.5;
    def.rewardedSeconds = 1.0;
    return def;
  }
  // Ten frames are 0.17 s, past the 0.1 s start-up. A failed ASSERT here leaves only this
  // function, and the calling test goes on.
  static void InitSdk() {
    Mediation::Initialize(kAppKey, "user-1");
    Frames(10);
    ASSERT_TRUE(Mediation::isInitialized());
  }
  static void TapCentre(SDL_FRect rc) { Tap(rc.x + rc.w / 2, rc.y + rc.h / 2); }

  // The listeners hold the list by reference, so it must outlive any event that can still arrive.
  // Codes and amounts are part of the word, as in "load-failed 509", so one comparison checks
  // order and values.
  template <class Ad>
  static void Record(Ad& ad, std::vector<std::string>& log) {
    ad.OnAdLoaded.AddListener([&log](const AdInfo&) { log.push_back("loaded"); });
    ad.OnAdLoadFailed.AddListener([&log](const AdError& e) { log.push_back("load-failed " + std::to_string(e.code)); });
    ad.OnAdDisplayed.AddListener([&log](const AdInfo&) { log.push_back("displayed"); });
    ad.OnAdDisplayFailed.AddListener(
        [&log](const AdError& e, const AdInfo&) { log.push_back("display-failed " + std::to_string(e.code)); });
    ad.OnAdClicked.AddListener([&log](const AdInfo&) { log.push_back("clicked"); });
    ad.OnAdClosed.AddListener([&log](const AdInfo&) { log.push_back("closed"); });
    ad.OnAdInfoChanged.AddListener(
        [&log](const AdInfo& i) { log.push_back("info-changed " + std::to_string(i.loadNumber)); });
    ad.OnImpressionRevenue.AddListener([&log](const AdInfo&) { log.push_back("revenue"); });
    // Decided at compile time: ad types without OnAdRewarded never compile this call.
    if constexpr (std::is_same_v<Ad, RewardedAd>)
      ad.OnAdRewarded.AddListener(
          [&log](const AdInfo&, const Reward& r) { log.push_back("rewarded " + std::to_string(r.amount)); });
  }
};

using Log = std::vector<std::string>;

}  // namespace sdk::admediation
