/*
 * Joins the country lookup, the ad SDK and the two pacing handlers behind one object. Control runs
 * from SetupBeforeInitialize, which sets the consent flags, to Initialize, which stores the ids
 * and starts the SDK, to OnInitSuccess, which lets the handlers create their ads. If the country
 * is still unknown, a routine takes over: two pending flags make Initialize wait, and the routine
 * starts the SDK itself afterwards. Show and cache calls pass on to the handlers and do nothing
 * while these are absent.
 */
#include "game/ads/ads_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/platform/app_info.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/utc_clock.h"
#include "game/ads/interstitial_ads_handler.h"
#include "game/ads/network_monitor.h"
#include "game/ads/remote_keys.h"
#include "game/ads/rewarded_ads_handler.h"
#include "game/ads/session_tracker.h"
#include "game/common/log.h"
#include "game/services/android_tv_frame_rate_manager.h"
#include "game/services/location_help.h"
#include "game/services/vesk_android.h"
#include "game/services/vesk_remote_settings.h"
#include "sdk/admediation/banner_ad.h"
#include "sdk/admediation/mediation.h"
#include "sdk/adquality/ad_quality.h"

namespace game {

using engine::Debug;
using engine::PreferenceStore;
namespace ads = sdk::admediation;

namespace {

// The two limits are compared in opposite senses: at exactly 16 consent is given, and at exactly
// 14 the user no longer counts as a child.
constexpr int kGdprConsentAge = 16;  // GDPR region: consent from this age on
constexpr int kCoppaAdultAge = 14;   // COPPA region: child-directed below this age

std::string Upper(std::string s) {
  // toupper is undefined for negative values, so each char goes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void AdsManager::AutoInit() {
  engine::GameObject* go = engine::GameObject::Create("AdsManager", static_cast<engine::GameObject*>(nullptr));
  AdsManager* manager = go->AddComponent<AdsManager>();
  // Awake has already run inside AddComponent and claimed Instance, so this comparison tells
  // whether the new object won. Without the return, a losing object would still get a second
  // lookup and second handlers.
  if (Instance.get() != manager) return;  // a second facade removed itself
  manager->Location = go->AddComponent<LocationHelp>();
  manager->Location->ManualStart();
  manager->interstitialAdsHandler = go->AddComponent<InterstitialAdsHandler>();
  manager->interstitialAdsHandler->set_adsManager(manager);
  manager->rewardedAdsHandler = go->AddComponent<RewardedAdsHandler>();
  manager->rewardedAdsHandler->SetAdsManager(manager);
  manager->AndroidTVFrameRateManager = go->AddComponent<game::AndroidTVFrameRateManager>();
  // The claim in Awake is made with survive=false, so the object is kept across scene changes by
  // this call.
  engine::DontDestroyOnLoad(go);
}

void AdsManager::Awake() {
  if (!engine::ClaimSingleInstance(this, Instance, /*survive=*/false)) return;
  // With no stored age the default of 16 just meets the GDPR consent age. A facade that lost the
  // claim never gets this value, which is why ApplyConsent tests the pointer.
  user_age = std::make_unique<PersistentInt>("user_age", 16);
}

void AdsManager::Start() {
  networkMonitor = gameObject().AddComponent<NetworkMonitor>();
  sessionTracker = gameObject().AddComponent<SessionTracker>();
}

void AdsManager::Update() {
  if (networkMonitor) networkMonitor->OnUpdate();
  if (AndroidTVFrameRateManager) AndroidTVFrameRateManager->OnUpdate();
}

RewardedAdsHandler* AdsManager::GetRewardHandler() const { return rewardedAdsHandler.get(); }
InterstitialAdsHandler* AdsManager::GetInterstitialAdsHandler() const { return interstitialAdsHandler.get(); }

// ---- consent -------------------------------------------------------------------------------

bool AdsManager::RegionKnown() const { return !Location || Location->regionKnown; }

void AdsManager::SetupBeforeInitialize() {
  // A missing lookup counts as a known region with both flags false, so it takes the default
  // branch of ApplyConsent instead of waiting.
  if (RegionKnown()) {
    ApplyConsent(Location && Location->isGdprRegion, Location && Location->isCoppaRegion);
    return;
  }
  // Consent decided before the country is known would give a child in a GDPR or COPPA region
  // the adult defaults: wait for the lookup in the background instead.
  if (consentPending_) return;  // a second agree while waiting: the routine sets the flags
  // Set before the routine starts, so an Initialize that follows at once sees it and waits.
  consentPending_ = true;
  Debug::Log("Country lookup still running; consent waits for it.");
  StartCoroutine(ConsentAfterRegion());
}

engine::Routine AdsManager::ConsentAfterRegion() {
  // Unscaled time keeps the limit in real seconds even when the game is paused or slowed.
  const double start = engine::Time::unscaledTime;
  co_await engine::WaitUntil{
      [this, start] { return RegionKnown() || engine::Time::unscaledTime - start >= kRegionWaitSeconds; }};
  // The wait ends for either of two reasons, so the region is tested again; a real answer is
  // preferred even if it comes at the limit.
  if (RegionKnown()) {
    ApplyConsent(Location && Location->isGdprRegion, Location && Location->isCoppaRegion);
  } else {
    // The lookup's own offline answer: the country the device language stands for.
    const std::string country = Upper(LocationHelp::SubstituteCountry());
    Debug::LogWarning("Country lookup unanswered after 5 s; consent follows the device language (" + country + ").");
    // In this fallback only the United States counts as the COPPA region; a country in neither
    // group gets the defaults.
    ApplyConsent(LocationHelp::GdprCountries().count(country) > 0, country == "US");
  }
  // The flags are applied by now, so a held Initialize may go on, and a later
  // SetupBeforeInitialize may start a new wait.
  consentPending_ = false;
  if (initPending_) {
    initPending_ = false;
    StartSdk();
  }
}

void AdsManager::ApplyConsent(bool gdpr, bool coppa) {
  const int age = user_age ? user_age->Value() : 16;
  // Exactly one branch runs, and GDPR wins if both flags are set. At age 15 a GDPR region stores
  // and sends a refusal, while a COPPA region sends "false" for child-directed; at 13 it sends
  // "true". Only the GDPR branch writes the stored consent.
  if (gdpr) {
    const bool consent = age >= kGdprConsentAge;
    SetUserConsentGranted(consent);
    ads::Mediation::SetConsent(consent);
  } else if (coppa) {
    ads::Mediation::SetMetaData("is_child_directed", age < kCoppaAdultAge ? "true" : "false");
  } else {
    ads::Mediation::SetConsent(true);
    ads::Mediation::SetMetaData("is_child_directed", "false");
    ads::Mediation::SetMetaData("do_not_sell", "true");
  }
}

bool AdsManager::IsUserConsentGranted() const { return PreferenceStore::GetInt(kConsentKey, 0) == 1; }

void AdsManager::SetUserConsentGranted(bool consent) { PreferenceStore::SetInt(kConsentKey, consent ? 1 : 0); }

// ---- initialisation ------------------------------------------------------------------------

void AdsManager::Initialize(const std::string& key, const std::string& screen_ad_id,
                            const std::string& reward_key_id, const std::string& banner_key_id) {
  // The ids are stored before the pending test because the waiting routine calls StartSdk without
  // arguments and reads them from these fields. If Initialize is called twice during the wait, the
  // last ids count.
  appKey = key;
  bannerAdUnitId = banner_key_id;
  interstitialId = screen_ad_id;
  rewardAdUnitId = reward_key_id;
  if (consentPending_) {
    initPending_ = true;  // the SDK starts once the consent flags are set
    return;
  }
  StartSdk();
}

void AdsManager::StartSdk() {
  sdk::adquality::AdQuality::Initialize(appKey);
  if (engine::AppInfo::isDevelopmentBuild()) ads::Mediation::SetMetaData("is_test_suite", "enable");
  ads::Mediation::SetTrackNetworkState(true);
  const std::string advertiserId = ads::Mediation::GetAdvertiserId();
  VeskAndroid::FetchAdID();
  // Returning here leaves initializeSuccess_ false, so interstitial requests later stop at that
  // flag.
  if (VeskAndroid::IsAmazonDevice()) return;  // no ad SDK on Amazon devices
  ads::Mediation::Initialize(appKey, advertiserId);
  // A second agree starts the SDK again but must not hear its events twice.
  if (initHandlersSubscribed_) return;
  initHandlersSubscribed_ = true;
  ads::Mediation::OnInitSuccess.AddListener(*this, [this] { OnInitSuccess(); });
  ads::Mediation::OnInitFailed.AddListener(*this, [](const ads::AdError&) {});
}

void AdsManager::OnInitSuccess() {
  VeskAndroid::ShowToastDebug("Ads SDK initialized", true);
  // cache_interstitial in the handler refuses to load until this is true. A repeated success event
  // is harmless for the interstitial, whose handler keeps the ad object it already has.
  initializeSuccess_ = true;
  if (interstitialAdsHandler) interstitialAdsHandler->InitializeInterstitial(interstitialId);
  if (rewardedAdsHandler) rewardedAdsHandler->InitializeReward(rewardAdUnitId);
}

// ---- interstitial and rewarded -------------------------------------------------------------

void AdsManager::cache_interstitial() {
  if (interstitialAdsHandler) interstitialAdsHandler->cache_interstitial();
}

void AdsManager::ShowInterstitialIfAble() {
  if (!initializeSuccess_ || !interstitialAdsHandler) return;
  InterstitialAdsHandler& handler = *interstitialAdsHandler;
  if (!handler.IsReady()) {
    VeskAndroid::ShowToastDebug("No Interstitial loaded", true);
    return;
  }
  // Asking for the time can also start the first-ad delay, so this is more than a query. The caps
  // are looked at only once the time has come, and ShowInterstitial adds its own block after a
  // rewarded ad.
  if (engine::UtcClock::Now() >= handler.GetNextAllowedAdShowTime() && handler.DidNotExceedNumberOfInterstitials())
    handler.ShowInterstitial();
}

void AdsManager::cache_reward_ad() {
  if (rewardedAdsHandler) rewardedAdsHandler->cache_reward();
}

bool AdsManager::IsRewardVideoAvailable() { return rewardedAdsHandler && rewardedAdsHandler->is_available(); }

void AdsManager::ShowRewardedVideo(engine::EventList<> continueReward) {
  if (IsRewardVideoAvailable()) {
    // The callbacks move into the handler here; when no ad is available they are dropped without
    // being run.
    rewardedAdsHandler->show_reward(std::move(continueReward));
    return;
  }
  Log::Info("No rewards loaded. Load a new reward");
}

bool AdsManager::WatchedRewardAdRecently() { return rewardedAdsHandler && rewardedAdsHandler->WatchedRewardAdRecently(); }

int AdsManager::rewards_per_hour() const { return rewardedAdsHandler ? rewardedAdsHandler->RewardsPerHour() : 0; }

float AdsManager::GetRewardAdEngagementRate() const {
  const int sessions = sessionTracker ? sessionTracker->GetSessionPerHour() : 0;
  // Stops a division by zero. Otherwise 3 rewards over 4 sessions give 0.75, and 5 over 2 are cut
  // to 1.
  if (sessions < 1) return 0.0f;
  const int rewards = rewardedAdsHandler ? rewardedAdsHandler->RewardsPerDay() : 0;
  return std::clamp(static_cast<float>(rewards) / static_cast<float>(sessions), 0.0f, 1.0f);
}

// ---- banner --------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
  if (bannerAdUnitId.empty()) return;
  // Once created, the banner object is kept, so later calls show it again without repeating the
  // checks in LoadBanner.
  if (bannerAd) {
    bannerAd->ShowAd();
    return;
  }
  LoadBanner();
}

void AdsManager::LoadBanner() {
  // A refusal here or below leaves bannerAd null, so the next ShowBanner goes through the checks
  // again.
  if (!engine::AppInfo::isAndroid()) {
    Debug::Log("Banner only work for Android Platform");
    return;
  }
  if (!RemoteKeys::Ads::AdsEnabled()) return;
  if (!RemoteKeys::Ads::BannerAdsEnabled()) return;
  if (VeskAndroid::IsPlayingOnTV()) return;  // no banners on TV
  if (bannerAdUnitId.empty()) return;
  const VeskRemoteSettings* remote = VeskRemoteSettings::Get();
  const float floor =
      remote ? remote->GetEcpmFloor(LocationHelp::user_country, VeskRemoteSettings::AdFormat::Banner) : 0.0f;
  // The bid floor is fixed at creation; a country or setting that arrives later does not change
  // this banner.
  bannerAd = ads::BannerAd::Create(bannerAdUnitId, ads::AdConfig{.bidFloor = floor});
  bannerAd->OnAdLoaded.AddListener(*this, [](const ads::AdInfo&) {});  // BannerAd_OnAdLoaded: nothing to do
  bannerAd->LoadAd();
}

void AdsManager::HideBanner() {
  // Only hides: the object stays, and ShowBanner can bring it back.
  if (bannerAd) bannerAd->HideAd();
}

}  // namespace game
