/*
 * Decides when a rewarded ad may be requested, and carries the outcome of each load and show back
 * to the game. cache_reward passes the gates, stamps the request time and starts a load; the SDK
 * answers through the listeners attached in InitializeReward, and the load handlers clear or set
 * the waits that the next cache_reward meets. show_reward stores the caller's continuation, which
 * OnAdRewarded runs after counting the reward. The counters, stamps and waits exist only after
 * Bind, so the private gate methods must be reached through a method that has called it.
 */
#include "game/ads/rewarded_ads_handler.h"

#include <algorithm>

#include "engine/platform/utc_clock.h"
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

std::string WaitText(TimeSpan remaining) {
  return TwoDigits(WholeMinutes(remaining)) + "m:" + TwoDigits(SecondsComponent(remaining)) + "s";
}

}  // namespace

void RewardedAdsHandler::Start() { Bind(); }

// NumberOfRewardsPerDay is built first and doubles as the already-bound flag, so repeated calls
// keep the existing objects. DateTime::MinValue stands for never and a zero TimeSpan for no wait.
// The quoted keys name the stored values; changing one would start that value over from its
// default.
void RewardedAdsHandler::Bind() {
  if (NumberOfRewardsPerDay) return;
  NumberOfRewardsPerDay = std::make_unique<PersistentInt>("reward_per_day", 0);
  NumberOfRewardsPerHour = std::make_unique<PersistentInt>("reward_per_hour", 0);
  rewardLoadCount = std::make_unique<PersistentInt>("reward_load_count", 0);
  rewardFailLoadCount = std::make_unique<PersistentInt>("reward_fail_count", 0);
  hourlyReset = std::make_unique<PersistentResettableTimer>("hourly_reward_time", TimeSpan::FromMinutes(60));
  dailyReset = std::make_unique<PersistentResettableTimer>("daily_reward_time", TimeSpan::FromDays(1));
  lastTimeRewardWasSeen = std::make_unique<PersistentDateTime>("last_time_reward_was_seen", DateTime::MinValue());
  lastDateTimeRequest = std::make_unique<PersistentDateTime>("RewardLastAdRequestTime", DateTime::MinValue());
  requestCooldown = std::make_unique<PersistentTimeSpan>("reward_request_cooldown", TimeSpan::Zero());
  failCooldown = std::make_unique<PersistentTimeSpan>("Reward_fail_cooldown", TimeSpan::Zero());
}

void RewardedAdsHandler::InitializeReward(const std::string& reward_unit_id) {
  if (rewardedAd) {
    Log::Info("Rewarded ad object already created.");
    return;
  }
  const VeskRemoteSettings* remote = VeskRemoteSettings::Get();
  const float floor =
      remote ? remote->GetEcpmFloor(LocationHelp::user_country, VeskRemoteSettings::AdFormat::Rewarded) : 0.0f;
  rewardedAd = ads::RewardedAd::Create(reward_unit_id, ads::AdConfig{.bidFloor = floor});
  ads::RewardedAd& ad = *rewardedAd;
  ad.OnAdLoaded.AddListener(*this, [this](const ads::AdInfo& i) { OnAdLoaded(i); });
  ad.OnAdLoadFailed.AddListener(*this, [this](const ads::AdError& e) { OnAdLoadFailed(e); });
  ad.OnAdDisplayed.AddListener(*this, [this](const ads::AdInfo& i) { OnAdDisplayed(i); });
  ad.OnAdDisplayFailed.AddListener(*this,
                                   [this](const ads::AdError& e, const ads::AdInfo& i) { OnAdDisplayFailed(e, i); });
  ad.OnAdRewarded.AddListener(*this, [this](const ads::AdInfo& i, const ads::Reward& r) { OnAdRewarded(i, r); });
  ad.OnAdClosed.AddListener(*this, [this](const ads::AdInfo& i) { OnAdClosed(i); });
  ad.OnAdClicked.AddListener(*this, [this](const ads::AdInfo& i) { OnAdClicked(i); });
  ad.OnAdInfoChanged.AddListener(*this, [this](const ads::AdInfo& i) { OnAdInfoChanged(i); });
}

bool RewardedAdsHandler::IsReady() const { return rewardedAd && rewardedAd->IsAdReady(); }

// Bind comes first because the gates read the persistent values. DidNotExceedNumberOfRewards is
// more than a test: it also rolls the hourly and daily windows over, which happens only when the
// SDK and both remote switches let the call get that far.
void RewardedAdsHandler::cache_reward() {
  Bind();
  if (!_ads_manager || !_ads_manager->SDK_Initialize()) {
    Log::Info("Ad Initialization fail, cannot cache reward Ad.");
    return;
  }
  if (!RemoteKeys::Ads::AdsEnabled()) {
    Log::Info("All ads disabled via remote config.");
    return;
  }
  if (!RemoteKeys::Ads::RewardAdsEnabled()) {
    Log::Info("Reward ads disabled via remote config.");
    return;
  }
  if (!DidNotExceedNumberOfRewards()) {
    Log::Info("Max reward ads reached.");
    return;
  }
  if (IsRewardRequestCooldown() || IsInFailCooldown()) {
    Log::Info("Skipping ad request due to cooldown.");
    return;
  }
  if (IsRewardRecentlyShown()) {
    Log::Info("Reward recently active, wait before requesting again.");
    return;
  }
  if (IsReady()) {
    Toast("Reward is already loaded");
    return;
  }
  Log::Info("Trying to load reward ad.");
  // Stamped before LoadAd: if the SDK reported a load before LoadAd returned, stamping afterwards
  // would restore the wait that OnAdLoaded had just cleared. The fail cooldown counts from this
  // stamp too.
  SetAdRequestCooldown(kRequestCooldownSeconds);
  if (rewardedAd) rewardedAd->LoadAd();
}

bool RewardedAdsHandler::DidNotExceedNumberOfRewards() {
  // A new daily window also clears the hourly count and restarts the hourly window, so rewards
  // from the end of the old day do not use up the first hour of the new one. Clearing the failure
  // count lets the back-off start again from its first step.
  if (dailyReset->HasResetOccurred()) {
    NumberOfRewardsPerHour->SetValue(0);
    NumberOfRewardsPerDay->SetValue(0);
    rewardFailLoadCount->SetValue(0);
    hourlyReset->Reset();
  } else if (hourlyReset->HasResetOccurred()) {
    NumberOfRewardsPerHour->SetValue(0);
    rewardFailLoadCount->SetValue(0);
  }
  // Caps below 1 are raised to 1, so a remote 0 still allows one reward; stopping requests
  // altogether takes the remote switches. With caps of 10 and 4, the fourth reward within the hour
  // closes the gate although six remain for the day.
  const int dayCap = std::max(1, RemoteKeys::Ads::MaxRewardAdsPerDay(10));
  const int hourCap = std::max(1, RemoteKeys::Ads::MaxRewardAdsPerHour());
  return NumberOfRewardsPerDay->Value() < dayCap && NumberOfRewardsPerHour->Value() < hourCap;
}

void RewardedAdsHandler::SetAdRequestCooldown(int seconds) {
  lastDateTimeRequest->SetValue(UtcClock::Now());
  requestCooldown->SetValue(TimeSpan::FromSeconds(seconds));
}

bool RewardedAdsHandler::IsRewardRequestCooldown() {
  const DateTime last = lastDateTimeRequest->Value();
  if (last == DateTime::MinValue()) return false;
  const TimeSpan remaining = CooldownLeft(requestCooldown->Value(), last, UtcClock::Now());
  if (remaining <= TimeSpan::Zero()) return false;
  Log::Info([&] { return "[Reward] Skipping reward request to quick request — wait " + WaitText(remaining); });
  return true;
}

// The back-off runs from the request, not from the failure: a 90 s back-off set by a load that
// failed 20 s after its request has 70 s left. It shares its start with the request cooldown, so
// the longer of the two decides.
bool RewardedAdsHandler::IsInFailCooldown() {
  const TimeSpan remaining = CooldownLeft(failCooldown->Value(), lastDateTimeRequest->Value(), UtcClock::Now());
  if (remaining <= TimeSpan::Zero()) return false;
  Log::Info([&] { return "[Reward] Skipping fail cooldown — wait " + MinutesSecondsText(remaining); });
  return true;
}

bool RewardedAdsHandler::IsRewardRecentlyShown() {
  const TimeSpan cooldown = TimeSpan::FromSeconds(RemoteKeys::Ads::RewardCooldown(120));
  const TimeSpan remaining = CooldownLeft(cooldown, lastTimeRewardWasSeen->Value(), UtcClock::Now());
  if (remaining <= TimeSpan::Zero()) return false;
  Log::Info([&] { return "[Ad] Skipping reward — wait " + MinutesSecondsText(remaining) + " before showing another."; });
  return true;
}

bool RewardedAdsHandler::is_available() {
  if (_ads_manager && _ads_manager->SDK_Initialize()) return IsReady();
  Log::Info("Probably not android device");
  return false;
}

// When no ad is ready, continueReward is dropped without being run. It must be stored before
// ShowAd, because OnAdRewarded ignores a reward while no continuation is set. Caps and cooldowns
// limit requests only, so an ad that is already loaded can still be shown.
void RewardedAdsHandler::show_reward(engine::EventList<> continueReward) {
  if (!IsReady()) {
    Toast("No Rewards Available");
    return;
  }
  if (!OnCompletedRewardCallback) OnCompletedRewardCallback.emplace();
  OnCompletedRewardCallback->RemoveAllListeners();
  OnCompletedRewardCallback = std::move(continueReward);
  rewardedAd->ShowAd();
}

bool RewardedAdsHandler::WatchedRewardAdRecently() {
  Bind();
  const double since = (UtcClock::Now() - lastTimeRewardWasSeen->Value()).TotalSeconds();
  // A reward stamped later than now (the clock was moved back) is long past.
  return since >= 0 && since < RemoteKeys::Ads::TimeToConsiderRewardRecentlyWatched(120);
}

// Being const, it cannot bind, so it answers MinValue until another method has. Both request waits
// share one start, so only the longer is added: a request at 10:00:00 with waits of 45 s and 90 s
// gives 10:01:30, which beats the 10:01:00 from a reward at 09:59:00 with a 120 s cooldown. Unset
// stamps and stamps later than now are left out.
DateTime RewardedAdsHandler::PeekNextRequestTime() const {
  if (!lastDateTimeRequest) return DateTime::MinValue();
  const DateTime now = UtcClock::Now();
  DateTime next = DateTime::MinValue();
  if (const DateTime last = lastDateTimeRequest->Value(); last != DateTime::MinValue() && last <= now)
    next = last + std::max(requestCooldown->Value(), failCooldown->Value());
  if (const DateTime seen = lastTimeRewardWasSeen->Value(); seen != DateTime::MinValue() && seen <= now)
    next = std::max(next, seen + TimeSpan::FromSeconds(RemoteKeys::Ads::RewardCooldown(120)));
  return next;
}

int RewardedAdsHandler::SuccedLoad() const { return rewardLoadCount ? rewardLoadCount->Value() : 0; }
int RewardedAdsHandler::FailLoad() const { return rewardFailLoadCount ? rewardFailLoadCount->Value() : 0; }
int RewardedAdsHandler::RewardsPerHour() const { return NumberOfRewardsPerHour ? NumberOfRewardsPerHour->Value() : 0; }
int RewardedAdsHandler::RewardsPerDay() const { return NumberOfRewardsPerDay ? NumberOfRewardsPerDay->Value() : 0; }

void RewardedAdsHandler::OnAdLoaded(const ads::AdInfo&) {
  Bind();
  requestCooldown->SetValue(TimeSpan::Zero());
  rewardLoadCount->SetValue(rewardLoadCount->Value() + 1);
  rewardFailLoadCount->SetValue(0);
  failCooldown->SetValue(TimeSpan::Zero());
  OnLoadAdCallback.Invoke();
  Toast("Reward loaded. Load count " + std::to_string(rewardLoadCount->Value()));
}

void RewardedAdsHandler::OnAdLoadFailed(const ads::AdError& error) {
  Bind();
  // Raised before the delay is computed, so the first failure enters the back-off as 1. The count
  // is persistent, so a run of failures carries on across restarts until a load succeeds or a
  // window rolls over.
  rewardFailLoadCount->SetValue(rewardFailLoadCount->Value() + 1);
  const int minSeconds = RemoteKeys::Ads::MinRewardAdFailCooldown(60);
  const int maxSeconds = RemoteKeys::Ads::MaxRewardAdFailCooldown(180);
  const int n = std::max(1, rewardFailLoadCount->Value());
  Log::Info([&] { return "Ad Load Failed (" + std::to_string(n) + "): error " + std::to_string(error.code); });
  const int delay = BackoffSeconds(1.5f, n, minSeconds, maxSeconds);
  failCooldown->SetValue(TimeSpan::FromSeconds(delay));
  Toast("Reward fail to load error code " + std::to_string(error.code));
  // Runs last, so a listener that calls cache_reward at once already meets the new back-off.
  newOnLoadFailCallback.Invoke(error);
}

void RewardedAdsHandler::OnAdRewarded(const ads::AdInfo&, const ads::Reward&) {
  Bind();
  Log::Info("NEW Reward Claim callback");
  if (!OnCompletedRewardCallback) return;
  // The stamp and counts are stored before the continuation runs, so if it asks for another ad,
  // the cooldown and caps already include this reward.
  lastTimeRewardWasSeen->SetValue(UtcClock::Now());
  NumberOfRewardsPerDay->SetValue(NumberOfRewardsPerDay->Value() + 1);
  NumberOfRewardsPerHour->SetValue(NumberOfRewardsPerHour->Value() + 1);
  // A copy runs, so a continuation that starts the next show (replacing the list) is safe.
  engine::EventList<> continuation = *OnCompletedRewardCallback;
  continuation.Invoke();
  OnCompletedRewardAnalyticsCallback.Invoke();
}

void RewardedAdsHandler::OnAdClosed(const ads::AdInfo&) { Log::Info("Reward OnAdClosed"); }
void RewardedAdsHandler::OnAdInfoChanged(const ads::AdInfo&) { Log::Info("Reward OnAdInfoChanged"); }
void RewardedAdsHandler::OnAdDisplayed(const ads::AdInfo&) {}
void RewardedAdsHandler::OnAdDisplayFailed(const ads::AdError&, const ads::AdInfo&) {}
void RewardedAdsHandler::OnAdClicked(const ads::AdInfo&) {}

}  // namespace game
