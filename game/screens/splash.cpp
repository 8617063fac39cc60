#include "game/screens/splash.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/transitionkit/transition_kit.h"
#include "game/transitionkit/yielders.h"
#include "game/uianimator/ui_view.h"
#include "sdk/analytics/analytics.h"

#if !defined(ORBITCAT_ADS_APP_KEY) || !defined(ORBITCAT_INTERSTITIAL_AD_UNIT) || \
    !defined(ORBITCAT_REWARDED_AD_UNIT) || !defined(ORBITCAT_BANNER_AD_UNIT) || !defined(ORBITCAT_PRIVACY_URL) || \
    !defined(ORBITCAT_TERMS_URL)
#error "the ad keys and the document links must be defined by the build"
#endif

namespace game {
namespace {

using engine::Debug;
using sdk::analytics::Analytics;
using sdk::analytics::DependencyStatus;

// Opens `url` in the system browser; a headless run has none and only logs it.
void OpenUrl(const std::string& url) {
  if (engine::Loop::config().headless) {
    Debug::Log("Headless run: not opening " + url);
    return;
  }
  Debug::Log("Opening " + url);
  if (SDL_OpenURL(url.c_str()) != 0) Debug::LogError("Could not open " + url + ": " + SDL_GetError());
}

}  // namespace

std::string Splash::PrivacyPolicyUrl() { return ORBITCAT_PRIVACY_URL; }
std::string Splash::TermsOfServiceUrl() { return ORBITCAT_TERMS_URL; }
std::string Splash::AppKey() { return ORBITCAT_ADS_APP_KEY; }
std::string Splash::InterstitialAdUnitId() { return ORBITCAT_INTERSTITIAL_AD_UNIT; }
std::string Splash::RewardedAdUnitId() { return ORBITCAT_REWARDED_AD_UNIT; }
std::string Splash::BannerAdUnitId() { return ORBITCAT_BANNER_AD_UNIT; }

// The check answers on a later frame, perhaps after the scene that asked is gone: it needs
// nothing of it.
void Splash::StartAnalytics() {
  Analytics::CheckDependenciesAsync([](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      Analytics::SetCollectionEnabled(true);
    } else {
      Debug::LogError(std::string("Could not resolve all Analytics dependencies: ") +
                      sdk::analytics::DependencyStatusName(status));
    }
  });
}

void Splash::StartAds() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->SetupBeforeInitialize();
    ads->Initialize(AppKey(), InterstitialAdUnitId(), RewardedAdUnitId(), BannerAdUnitId());
  }
}

// A scene started directly (--scene) gets what Agree would have given it: the stored age, held
// within its bounds, goes to the ads facade, which starts, and analytics collection goes on.
void Splash::StartServicesWithoutSplash() {
  AdsManager* ads = AdsManager::Instance.get();
  if (ads && ads->SDK_Initialize()) return;
  if (ads && ads->user_age) ads->user_age->SetValue(std::clamp(ads->user_age->Value(), kMinAge, kMaxAge));
  StartAds();
  StartAnalytics();
}

int Splash::Age() const { return std::clamp(user_age ? user_age->Value() : kDefaultAge, kMinAge, kMaxAge); }

void Splash::Start() {
  StartAnalytics();

  user_age.emplace(kAgeKey, kDefaultAge);
  RefresUserAgeLabel();

  btn_age_decrement->onClick.AddListener([this] { OnClickIncrementAge(-1); });
  btn_age_increment->onClick.AddListener([this] { OnClickIncrementAge(1); });
  btn_Agree->onClick.AddListener([this] { OnClickAgree(); });
  btn_Privacy->onClick.AddListener([this] { OnClickPrivacyPolicy(); });

  Privacy_View->Show(true);
  Logo_View->Hide(true);
}

void Splash::OnClickIncrementAge(int value) {
  // Written twice, as the age always was: the sum, then the sum held within the bounds.
  user_age->SetValue(Age() + value);
  user_age->SetValue(Age());
  RefresUserAgeLabel();
}

void Splash::RefresUserAgeLabel() { label_age->text = "Age: " + std::to_string(Age()); }

void Splash::OnClickPrivacyPolicy() { OpenUrl(PrivacyPolicyUrl()); }

void Splash::OnClickTermsOfService() { OpenUrl(TermsOfServiceUrl()); }

void Splash::OnClickAgree() {
  if (AdsManager::Instance && AdsManager::Instance->user_age) AdsManager::Instance->user_age->SetValue(Age());
  StartCoroutine(AgreeRoutine());
}

engine::Routine Splash::AgreeRoutine() {
  Privacy_View->Hide(false);
  Logo_View->Show(false);
  StartAds();
  co_await vesk::games::transitionkit::Yielders::Get(kLogoSeconds);
  if (auto* kit = vesk::games::transitionkit::TransitionKit::Get.get())
    kit->FadeScene(kMenuScene, kFadeSeconds, engine::Color::black());
}

}  // namespace game
