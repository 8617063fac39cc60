// The interstitial (screen ad) of the mediation SDK and the policy of when one may be requested
// and shown: a delay before the very first one, a cooldown between displayed ones (weekday and
// weekend values), hourly and daily caps, a 45 s request cooldown, a doubling back-off after
// failed loads and no interstitial within 30 s of a granted reward. Everything is kept in the
// preference store, so the policy holds across restarts; the ad object itself does not.
// A component on the ads facade's object (AdsManager adds it and links itself).
//   AdsManager::Instance->GetInterstitialAdsHandler()->cache_interstitial();   // end of a run
//   AdsManager::Instance->ShowInterstitialIfAble();                            // leaving game over
// Listeners of scene components on fail_load go in with their owner:
//   handler->fail_load.AddListener(*this, [this](const AdError& e) { ... });
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "game/persistence/persistent_resettable_timer.h"
#include "game/persistence/persistent_values.h"
#include "sdk/admediation/ad_types.h"

namespace sdk::admediation {
class InterstitialAd;
}

namespace game {

class AdsManager;

class InterstitialAdsHandler : public engine::Component {
 public:
  static constexpr const char* seen_first_interstitial = "seen_first_interstitial_a";
  static constexpr const char* cb_alwnx_ticks = "cb_alwnxt_ticks_a";
  static constexpr int kRequestCooldownSeconds = 45;  // between two load requests
  static constexpr int kPostRewardBlockSeconds = 30;  // no interstitial this soon after a reward

  // Run after each failed load with the SDK's error.
  engine::EventList<const sdk::admediation::AdError&> fail_load;

  // The facade, for its SDK-initialised flag (valid for the whole process).
  AdsManager* adsManager() const { return adsManager_; }
  void set_adsManager(AdsManager* manager) { adsManager_ = manager; }

  // Creates the ad object with the country's bid floor (on the SDK's init success); a second
  // call keeps the first object.
  void InitializeInterstitial(const std::string& interstitialId);
  // Requests an interstitial when every gate allows it (one info line per refusal).
  void cache_interstitial();
  // The earliest UTC time the next interstitial may be requested or shown; the first call after
  // installation starts the first-ad delay.
  engine::DateTime GetNextAllowedAdShowTime();
  // The same time as it stands, for display: writes nothing and shows no toast; none while the
  // first-ad delay has not started.
  std::optional<engine::DateTime> PeekNextAllowedAdShowTime() const;
  // When the request cooldown and the back-off are both over, for display (never writes).
  engine::DateTime PeekNextRequestTime() const;
  // Applies the hourly and daily window resets, then the caps.
  bool DidNotExceedNumberOfInterstitials();
  // Shows the loaded ad unless a reward was granted less than 30 s ago.
  void ShowInterstitial();
  // A load was requested less than the request cooldown ago.
  bool IsRequestCooldown();
  // Whether a loaded interstitial waits to be shown (false before the ad object exists).
  bool IsReady() const;

  int SuccesLoadCount() const;
  int FailLoadCount() const;
  int ShowPerHour() const;
  int ShowPerDay() const;

  void Start() override;

  // SDK events (public for tests that play the SDK's part).
  void OnAdLoaded(const sdk::admediation::AdInfo& info);
  void OnAdLoadFailed(const sdk::admediation::AdError& error);
  void OnAdDisplayed(const sdk::admediation::AdInfo& info);
  void OnAdDisplayFailed(const sdk::admediation::AdError& error, const sdk::admediation::AdInfo& info);

 private:
  // Builds the persistent values (when the component starts, or at the first use before that).
  void Bind();
  // The first-ad delay in effect (the debug value in development builds), seconds.
  static int FirstAdDelaySeconds();
  // Last displayed interstitial + the cooldown between interstitials; the minimum date-time
  // when that stamp lies after `now` (the clock went back).
  engine::DateTime CooldownEnd(engine::DateTime now) const;
  bool IsInFailCooldown();
  bool IsPostRewardAdCooldown();
  void SetRequestCooldown(int seconds);

  AdsManager* adsManager_ = nullptr;
  std::shared_ptr<sdk::admediation::InterstitialAd> interstitialAd;
  std::unique_ptr<PersistentBool> hasSeenFirstInterstitial;
  std::unique_ptr<PersistentDateTime> firstAdSavedTime;
  std::unique_ptr<PersistentResettableTimer> dailyReset;
  std::unique_ptr<PersistentResettableTimer> hourlyReset;
  std::unique_ptr<PersistentDateTime> lastDateTimeRequest;
  std::unique_ptr<PersistentDateTime> LastTimeInterstitialWasSeen;
  std::unique_ptr<PersistentInt> NumberOfInterstitialsPerHour;
  std::unique_ptr<PersistentInt> NumberOfInterstitialsPerDay;
  std::unique_ptr<PersistentInt> InterstitialFailLoadCounter;
  std::unique_ptr<PersistentInt> InterstitialSuccessToLoad;
  std::unique_ptr<PersistentTimeSpan> failCooldown;
  std::unique_ptr<PersistentTimeSpan> requestCooldown;
  std::unique_ptr<PersistentDateTime> lastTimeRewardWasSeen;
};

}  // namespace game
