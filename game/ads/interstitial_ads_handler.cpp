/*
 * Decides when an interstitial may be loaded and shown, and keeps the needed times and counts in
 * persistent values so that the pacing outlasts a restart. cache_interstitial passes a request
 * through the switches, caps, show time and cooldowns before it loads. The ad's events then feed
 * the same values: a load clears the failure state, a failure lengthens the retry wait, and a
 * display starts the next pause and uses up the caps. Bind creates these values, so it must run
 * before they are read.
 */
#include "game/ads/interstitial_ads_handler.h"

#include <algorithm>

#include "engine/platform/app_info.h"
#include "engine/platform/utc_clock.h"
#include "game/ads/ad_error_helper.h"
#include "game/ads/ads_manager.h"
#include "game/ads/pacing.h"
#include "game/ads/remote_keys.h"
#include "game/common/log.h"
#include "game/services/location_help.h"
#include "game/services/vesk_android.h"
#include "game/services/vesk_remote_settings.h"
#include "sdk/admediation/fullscreen_ads.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;
using engine::UtcClock;
namespace ads = sdk::admediation;

namespace {

void Toast(const std::string& message) { VeskAndroid::ShowToastDebug(message, true); }

}  // namespace

void InterstitialAdsHandler::Start() { Bind(); }

void InterstitialAdsHandler::Bind() {
  // This pointer also marks that binding is done, which makes repeated calls cheap. Methods that
  // can be called before Start bind first.
  if (hasSeenFirstInterstitial) return;
  hasSeenFirstInterstitial = std::make_unique<PersistentBool>(seen_first_interstitial);
  // MinValue means that the first-ad delay has not started yet; GetNextAllowedAdShowTime tests for
  // it.
  firstAdSavedTime = std::make_unique<PersistentDateTime>(cb_alwnx_ticks, DateTime::MinValue());
  dailyReset = std::make_unique<PersistentResettableTimer>("interstitial_daily_reset", TimeSpan::FromHours(24));
  hourlyReset = std::make_unique<PersistentResettableTimer>("interstitial_hour_reset", TimeSpan::FromHours(1));
  lastDateTimeRequest =
      std::make_unique<PersistentDateTime>("last_date_interstitial_request_date_time", DateTime::MinValue());
  LastTimeInterstitialWasSeen = std::make_unique<PersistentDateTime>("last_time_interstital_was_seen", DateTime::MinValue());
  NumberOfInterstitialsPerHour = std::make_unique<PersistentInt>("interstitial_count_hour", 0);
  NumberOfInterstitialsPerDay = std::make_unique<PersistentInt>("interstitial_count_daily", 0);
  InterstitialFailLoadCounter = std::make_unique<PersistentInt>("interstitial_fail_count", 0);
  InterstitialSuccessToLoad = std::make_unique<PersistentInt>("interstitial_load_count", 0);
  failCooldown = std::make_unique<PersistentTimeSpan>("interstital_cooldown", TimeSpan::Zero());
  requestCooldown = std::make_unique<PersistentTimeSpan>("interstitial_request_cooldown", TimeSpan::Zero());
  lastTimeRewardWasSeen = std::make_unique<PersistentDateTime>("last_time_reward_was_seen", DateTime::MinValue());
}

void InterstitialAdsHandler::InitializeInterstitial(const std::string& interstitialId) {
  // A second call keeps the first ad with its unit id, bid floor and listeners, so no event is
  // heard twice.
  if (interstitialAd) {
    Log::Info("Interstitial ad object already created.");
    return;
  }
  const VeskRemoteSettings* remote = VeskRemoteSettings::Get();
  const float floor =
      remote ? remote->GetEcpmFloor(LocationHelp::user_country, VeskRemoteSettings::AdFormat::Interstitial) : 0.0f;
  interstitialAd = ads::InterstitialAd::Create(interstitialId, ads::AdConfig{.bidFloor = floor});
  // The handler lives as long as its ad object (both for the whole process), but a handler that
  // goes away must not be reached by a late event.
  ads::InterstitialAd& ad = *interstitialAd;
  // The listeners are attached before any load is requested, so no result can be missed.
  ad.OnAdLoaded.AddListener(*this, [this](const ads::AdInfo& i) { OnAdLoaded(i); });
  ad.OnAdLoadFailed.AddListener(*this, [this](const ads::AdError& e) { OnAdLoadFailed(e); });
  ad.OnAdDisplayed.AddListener(*this, [this](const ads::AdInfo& i) { OnAdDisplayed(i); });
  ad.OnAdDisplayFailed.AddListener(*this,
                                   [this](const ads::AdError& e, const ads::AdInfo& i) { OnAdDisplayFailed(e, i); });
}

bool InterstitialAdsHandler::IsReady() const { return interstitialAd && interstitialAd->IsAdReady(); }

void InterstitialAdsHandler::cache_interstitial() {
  Bind();
  if (!adsManager_ || !adsManager_->SDK_Initialize()) {
    Log::Info("Ad initialization failed. Cannot cache interstitial.");
    return;
  }
  if (!RemoteKeys::Ads::AdsEnabled()) {
    Log::Info("All ads disabled via remote config.");
    return;
  }
  if (!RemoteKeys::Ads::ScreenAdsEnabled()) {
    Log::Info("Interstitials ads disabled via remote config.");
    return;
  }
  // This test also opens a new daily or hourly window when one is due, so it can change the
  // counts.
  if (!DidNotExceedNumberOfInterstitials()) {
    Log::Info("Max interstitials reached.");
    return;
  }
  // On a new install this call starts the first-ad delay, so the first request that gets this far
  // is refused if the delay is above zero.
  const DateTime next = GetNextAllowedAdShowTime();
  const DateTime now = UtcClock::Now();
  if (now < next) {
    const TimeSpan remaining = next - now;
    Log::Info([&] {
      return "Time remaining until next ad allowed: " + TwoDigits(WholeMinutes(remaining)) + "m : " +
             TwoDigits(SecondsComponent(remaining)) + "s";
    });
    return;
  }
  if (IsInFailCooldown()) return;
  if (IsRequestCooldown()) {
    Toast("protect interstitial request too early");
    return;
  }
  // Tested before the request cooldown is set, so finding an ad already loaded does not push back
  // the next request.
  if (IsReady()) {
    Log::Info("Interstitial ad already loaded.");
    Toast("Screen ad is ready.");
    return;
  }
  Log::Info("Attempting to load interstitial ad...");
  // Must come before LoadAd: it stamps the request time, and a failure of this load counts its own
  // cooldown from that stamp.
  SetRequestCooldown(kRequestCooldownSeconds);
  if (interstitialAd) interstitialAd->LoadAd();
  Toast("Loading screen ad...");
}

int InterstitialAdsHandler::FirstAdDelaySeconds() {
  return engine::AppInfo::isDevelopmentBuild() ? RemoteKeys::Ads::FirstInterstitialDelay_Debug()
                                               : RemoteKeys::Ads::FirstInterstitialDelay();
}

DateTime InterstitialAdsHandler::CooldownEnd(DateTime now) const {
  const DateTime last = LastTimeInterstitialWasSeen->Value();
  if (now < last) return DateTime::MinValue();  // the clock went back: allowed at once
  // With an ad seen at 12:00:00 and a cooldown of 90 s this gives 12:01:30. If none was ever seen,
  // the sum is long past and allows an ad at once.
  return last + TimeSpan::FromSeconds(RemoteKeys::Ads::CoolDownBetweenInterstitials());
}

DateTime InterstitialAdsHandler::GetNextAllowedAdShowTime() {
  Bind();
  const DateTime now = UtcClock::Now();
  // From the first displayed interstitial on, the start delay no longer matters and only the pause
  // between ads counts.
  if (hasSeenFirstInterstitial->Value()) return CooldownEnd(now);
  const bool dev = engine::AppInfo::isDevelopmentBuild();
  const int delay = FirstAdDelaySeconds();
  if (firstAdSavedTime->Value() == DateTime::MinValue()) {
    // Saved once and then kept, so later calls and restarts go on with the same delay instead of
    // starting it anew.
    firstAdSavedTime->SetValue(now);
    if (dev) Toast("First ad timestamp saved. Will show in " + std::to_string(delay) + " seconds.");
  }
  // A delay started later than now (the clock was moved back) is over, as a cooldown would be.
  if (firstAdSavedTime->Value() > now) return DateTime::MinValue();
  // May lie in the past, which callers read as allowed. Saved at 10:00:00 with a delay of 180 s it
  // gives 10:03:00; at 10:05:00 the rest is negative and no toast appears.
  const DateTime next = firstAdSavedTime->Value() + TimeSpan::FromSeconds(delay);
  const TimeSpan left = next - now;
  if (dev && left > TimeSpan::Zero()) {
    Toast("First interstitial can Load ad in: " + TwoDigits(HoursComponent(left)) + "h " +
          TwoDigits(MinutesComponent(left)) + "m " + TwoDigits(SecondsComponent(left)) + "s");
  }
  return next;
}

std::optional<DateTime> InterstitialAdsHandler::PeekNextAllowedAdShowTime() const {
  // Follows the rules of GetNextAllowedAdShowTime without binding, starting the delay or showing a
  // toast. No value means that the handler is unbound or the delay has not started; MinValue means
  // allowed at once.
  if (!hasSeenFirstInterstitial) return std::nullopt;
  if (hasSeenFirstInterstitial->Value()) return CooldownEnd(UtcClock::Now());
  const DateTime first = firstAdSavedTime->Value();
  if (first == DateTime::MinValue()) return std::nullopt;
  if (first > UtcClock::Now()) return DateTime::MinValue();
  return first + TimeSpan::FromSeconds(FirstAdDelaySeconds());
}

DateTime InterstitialAdsHandler::PeekNextRequestTime() const {
  if (!lastDateTimeRequest) return DateTime::MinValue();
  const DateTime now = UtcClock::Now();
  const DateTime last = lastDateTimeRequest->Value();
  if (last == DateTime::MinValue() || last > now) return DateTime::MinValue();
  // Both cooldowns count from the same request, so the longer one decides: 30 s and 120 s give 120
  // s after the request.
  return last + std::max(requestCooldown->Value(), failCooldown->Value());
}

bool InterstitialAdsHandler::DidNotExceedNumberOfInterstitials() {
  Bind();
  // The daily window is tested first because a new day also clears the hourly count and restarts
  // the hourly window. All counts are then 0 and the caps at least 1, so the answer is true
  // without comparing.
  if (dailyReset->HasResetOccurred()) {
    NumberOfInterstitialsPerDay->SetValue(0);
    NumberOfInterstitialsPerHour->SetValue(0);
    InterstitialFailLoadCounter->SetValue(0);
    hourlyReset->Reset();
    return true;
  }
  if (hourlyReset->HasResetOccurred()) {
    NumberOfInterstitialsPerHour->SetValue(0);
    // The next failure then counts as the first again; a fail cooldown already running is left as
    // it is.
    InterstitialFailLoadCounter->SetValue(0);
    return true;
  }
  // A remote cap of 0 or less still allows one ad per window; switching ads off is the job of the
  // enabled keys.
  const int hourCap = std::max(1, RemoteKeys::Ads::MaxScreenAdsPerHour());
  const int dayCap = std::max(1, RemoteKeys::Ads::MaxScreenAdsPerDay(10));
  // The count holds ads already displayed: with a cap of 10, a count of 9 still allows one more
  // and 10 refuses.
  if (NumberOfInterstitialsPerDay->Value() >= dayCap) {
    Toast("Max daily screen ads reached.");
    return false;
  }
  if (NumberOfInterstitialsPerHour->Value() >= hourCap) {
    Toast("Max hourly screen ads reached.");
    return false;
  }
  return true;
}

void InterstitialAdsHandler::SetRequestCooldown(int seconds) {
  // This one time stamp serves the request cooldown and the fail cooldown alike.
  lastDateTimeRequest->SetValue(UtcClock::Now());
  requestCooldown->SetValue(TimeSpan::FromSeconds(seconds));
}

bool InterstitialAdsHandler::IsRequestCooldown() {
  Bind();
  return CooldownLeft(requestCooldown->Value(), lastDateTimeRequest->Value(), UtcClock::Now()) > TimeSpan::Zero();
}

bool InterstitialAdsHandler::IsInFailCooldown() {
  // Reads the values without binding, so Bind must have run before, as it has in
  // cache_interstitial.
  const TimeSpan left = CooldownLeft(failCooldown->Value(), lastDateTimeRequest->Value(), UtcClock::Now());
  if (left <= TimeSpan::Zero()) return false;
  Toast("Interstitial Fail cooldown active. Try again in " + MinutesSecondsText(left));
  return true;
}

bool InterstitialAdsHandler::IsPostRewardAdCooldown() {
  const TimeSpan block = TimeSpan::FromSeconds(kPostRewardBlockSeconds);
  // This handler only reads the time of the last rewarded ad and never sets it.
  return CooldownLeft(block, lastTimeRewardWasSeen->Value(), UtcClock::Now()) > TimeSpan::Zero();
}

void InterstitialAdsHandler::ShowInterstitial() {
  Bind();
  // The only pacing rule tested here. Caps and the pause between ads are checked by
  // AdsManager::ShowInterstitialIfAble, so a direct call passes them by.
  if (IsPostRewardAdCooldown()) {
    Log::Info("You recently watch a reward ad wait a little");
    return;
  }
  if (interstitialAd) interstitialAd->ShowAd();
}

// These four getters may be called before binding and then report 0.
int InterstitialAdsHandler::SuccesLoadCount() const { return InterstitialSuccessToLoad ? InterstitialSuccessToLoad->Value() : 0; }
int InterstitialAdsHandler::FailLoadCount() const { return InterstitialFailLoadCounter ? InterstitialFailLoadCounter->Value() : 0; }
int InterstitialAdsHandler::ShowPerHour() const { return NumberOfInterstitialsPerHour ? NumberOfInterstitialsPerHour->Value() : 0; }
int InterstitialAdsHandler::ShowPerDay() const { return NumberOfInterstitialsPerDay ? NumberOfInterstitialsPerDay->Value() : 0; }

void InterstitialAdsHandler::OnAdLoaded(const ads::AdInfo&) {
  Bind();
  // Unlike the failure count, this total is not cleared by the daily or hourly reset.
  InterstitialSuccessToLoad->SetValue(InterstitialSuccessToLoad->Value() + 1);
  Toast("Interstitial loaded Count:" + std::to_string(InterstitialSuccessToLoad->Value()));
  // Count and cooldown are cleared together, so the next failure starts again from the shortest
  // step.
  InterstitialFailLoadCounter->SetValue(0);
  failCooldown->SetValue(TimeSpan::Zero());
}

void InterstitialAdsHandler::OnAdLoadFailed(const ads::AdError& error) {
  Bind();
  // Raised before the delay is worked out, so the first failure is number 1.
  InterstitialFailLoadCounter->SetValue(InterstitialFailLoadCounter->Value() + 1);
  const std::string description = AdErrorHelper::IsKnown(error.code)
                                      ? AdErrorHelper::GetDescription(static_cast<AdErrorCode>(error.code))
                                      : "Unknown error code: " + std::to_string(error.code);
  const int minSeconds = RemoteKeys::Ads::MinScreenAdFailCooldown(60);
  const int maxSeconds = RemoteKeys::Ads::MaxScreenAdFailCooldown(300);
  // Matters only if the stored count was negative: -5 becomes -4 above and is then taken as 1.
  const int n = std::max(1, InterstitialFailLoadCounter->Value());
  Log::Info([&] { return "Ad Load Failed (" + std::to_string(n) + "): " + description; });
  const int delay = BackoffSeconds(2.0f, n, minSeconds, maxSeconds);
  // Counted from the request, not from the failure: requested at 12:00:00, failed at 12:00:20 with
  // a delay of 60 s, it ends at 12:01:00.
  failCooldown->SetValue(TimeSpan::FromSeconds(delay));
  Log::Info([&] { return "Next retry in " + std::to_string(delay) + "s (Exponential backoff)"; });
  // Comes last, so listeners find the new count and cooldown in place.
  fail_load.Invoke(error);
}

void InterstitialAdsHandler::OnAdDisplayed(const ads::AdInfo&) {
  Bind();
  // The state changes on display, not when the ad is asked to show, so an ad that never appears
  // uses up neither the caps nor the pause.
  hasSeenFirstInterstitial->SetValue(true);
  LastTimeInterstitialWasSeen->SetValue(UtcClock::Now());
  NumberOfInterstitialsPerDay->SetValue(NumberOfInterstitialsPerDay->Value() + 1);
  NumberOfInterstitialsPerHour->SetValue(NumberOfInterstitialsPerHour->Value() + 1);
}

// A failed display leaves the times and counts as they were.
void InterstitialAdsHandler::OnAdDisplayFailed(const ads::AdError&, const ads::AdInfo&) {}

}  // namespace game
