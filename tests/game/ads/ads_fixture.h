// What the facade and handler tests share: the services fixture (data directory, preferences,
// a fake UTC clock on a Wednesday) plus the mediation stand-in with short simulated times, the
// info channel on so the handlers' lines can be read, the country answer cached in
// "location.json", and helpers that boot the facade, agree (consent + SDK start) and move the
// clock. Every launch is a fresh process as far as the game can tell: the loop is reset and the
// persistent values are built again from the store.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/interstitial_ads_handler.h"
#include "game/ads/rewarded_ads_handler.h"
#include "game/services/location_help.h"
#include "game/services/services_fixture.h"
#include "sdk/admediation/house_ad_overlay.h"
#include "sdk/admediation/mediation.h"
#include "sdk/adquality/ad_quality.h"

namespace game::testing_support {

class AdsTest : public ServicesTest {
 protected:
  static constexpr const char* kAppKey = "85460dcd5";
  static constexpr const char* kScreenUnit = "k3q9z1v7m2x8c4b6";
  static constexpr const char* kRewardUnit = "r7k2m9q4x1c8v3b5";
  static constexpr const char* kBannerUnit = "b4n9x2k7q1m8z3c6";
  static inline const engine::DateTime kSaturday = engine::DateTime::FromParts(2026, 12, 26, 10, 0, 0);

  void SetUp() override {
    ServicesTest::SetUp();
    engine::AppInfo::SetInfoChannel(true);
    engine::Input::Install();
    sdk::admediation::Mediation::Install();
    ResetSdk();
    UseHosts(kDeadHost);
  }

  static sdk::admediation::SimulationDef Sim() {
    sdk::admediation::SimulationDef def;
    def.initSeconds = 0.1;
    def.loadSeconds = 0.2;
    def.rewardedSeconds = 0.5;
    return def;
  }
  void ResetSdk() {
    sdk::admediation::Mediation::ResetForTests();
    sdk::admediation::Mediation::Configure(sim_);
    sdk::adquality::AdQuality::ResetForTests();
    LocationHelp::user_country.reset();
  }

  // A location answer for `country`, fresh for a day, so the lookup is done inside ManualStart.
  void CacheCountry(const std::string& country) {
    const long long now = static_cast<long long>(std::floor(engine::UtcClock::Now().ToUnixSeconds()));
    WriteFile(LocationHelp::LocationFileName,
              "{\"country\":\"" + country + "\",\"timestamp\":\"" + std::to_string(now) + "\"}");
  }
  // A new process: fresh engine objects and SDK, the facade created and started.
  AdsManager* Launch(const std::string& country = "BR") {
    engine::Loop::ResetForTests();
    ResetSdk();
    if (!country.empty()) CacheCountry(country);
    AdsManager::AutoInit();
    Frames(1);
    return AdsManager::Instance.get();
  }
  // What the splash's agree does: the age, consent, the SDK start; then frames until it is up.
  void Agree(int age = 16) {
    AdsManager& m = *AdsManager::Instance;
    m.user_age->SetValue(age);
    m.SetupBeforeInitialize();
    m.Initialize(kAppKey, kScreenUnit, kRewardUnit, kBannerUnit);
    ASSERT_TRUE(RunUntil([&] { return m.SDK_Initialize(); })) << "the SDK never reported its start";
  }
  // Launch and agree: the handlers have their ad objects.
  AdsManager* Ready(const std::string& country = "BR") {
    AdsManager* m = Launch(country);
    Agree();
    return m;
  }
  InterstitialAdsHandler& Screen() { return *AdsManager::Instance->GetInterstitialAdsHandler(); }
  RewardedAdsHandler& Reward() { return *AdsManager::Instance->GetRewardHandler(); }

  void Advance(double seconds) { clock_.Advance(engine::TimeSpan::FromSeconds(seconds)); }
  // Stores an instant under `key` as the game does (round-trip text).
  static void StoreTime(const std::string& key, engine::DateTime when) {
    engine::PreferenceStore::SetString(key, when.ToRoundTripString());
  }
  static std::string Stored(const std::string& key) { return engine::PreferenceStore::GetString(key, "<none>"); }

  // Runs frames until the interstitial or rewarded load has answered.
  bool WaitForLoad(int loadsBefore, int failsBefore, bool rewarded) {
    return RunUntil([&] {
      if (rewarded) return Reward().SuccedLoad() > loadsBefore || Reward().FailLoad() > failsBefore;
      return Screen().SuccesLoadCount() > loadsBefore || Screen().FailLoadCount() > failsBefore;
    });
  }
  // Closes the full-screen house ad, as the player's close button does.
  static void CloseAd() {
    Frames(2);
    sdk::admediation::HouseAdOverlay::Close();
    Frames(2);
  }

  sdk::admediation::SimulationDef sim_ = Sim();
};

}  // namespace game::testing_support
