// Splash: the component of scene 0. On every start it shows the privacy panel with the age
// selector ("Age: 16"), the privacy link and the agree button; Agree hands the age to the ads
// facade, which sets its consent flags and starts the ad SDK with this build's app key and ad
// units, then the logo panel shows for 1.25 s and the scene fades to the main menu (scene 1).
// Alongside, the analytics SDK's dependency check runs and switches collection on.
// The scene builder (game/scenes/splash_scene.cpp) sets the references; they live as long as the
// scene.
//   auto* splash = canvas->gameObject().AddComponent<Splash>();
//   splash->Privacy_View = privacyPanel;  splash->label_age = ageLabel;  ...
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/persistence/persistent_values.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace vesk::games::uianimator::runtime {
class UIView;
}

namespace game {

class Splash : public engine::Component {
 public:
  static constexpr const char* kAgeKey = "user_age";
  static constexpr int kDefaultAge = 16;
  static constexpr int kMinAge = 7;
  static constexpr int kMaxAge = 100;
  // Game seconds the logo panel shows before the fade to the menu.
  static constexpr float kLogoSeconds = 1.25f;
  // Seconds of the fade to the menu (opaque black).
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr int kMenuScene = 1;

  // Design-time references (scene-local).
  vesk::games::uianimator::runtime::UIView* Logo_View = nullptr;
  vesk::games::uianimator::runtime::UIView* Privacy_View = nullptr;
  engine::Button* btn_age_increment = nullptr;
  engine::Button* btn_age_decrement = nullptr;
  engine::Button* btn_Agree = nullptr;
  engine::Button* btn_Privacy = nullptr;
  engine::Text* label_age = nullptr;

  // The stored age, "user_age" (default 16); built when the component starts.
  std::optional<PersistentInt> user_age;

  // The build's document links and ad keys (CMake settings).
  static std::string PrivacyPolicyUrl();
  static std::string TermsOfServiceUrl();
  static std::string AppKey();
  static std::string InterstitialAdUnitId();
  static std::string RewardedAdUnitId();
  static std::string BannerAdUnitId();

  // Starts the analytics dependency check; collection goes on when every dependency is there.
  static void StartAnalytics();
  // Consent flags from the region and the facade's age, then the ad SDK with the build's keys.
  static void StartAds();
  // For a scene started directly instead of through the splash (its builder calls it when it is
  // the first scene): the stored age to the ads facade, the ads and the analytics started, as
  // Agree would have done. Nothing when the ad SDK has started already.
  static void StartServicesWithoutSplash();

  // The age as shown and handed on: the stored value held within 7..100 (an edited or old store
  // may hold anything).
  int Age() const;

  void Start() override;
  // Adds `value` (+1 or -1) to the age, holds it within 7..100, stores it, refreshes the label.
  void OnClickIncrementAge(int value);
  // label_age = "Age: " + the age.
  void RefresUserAgeLabel();
  // Opens the privacy-policy link in the system browser (logged only in headless runs).
  void OnClickPrivacyPolicy();
  // Opens the terms-of-service link; bound by the scene, not by the splash.
  void OnClickTermsOfService();
  // The age to the facade, then the agree routine: panels swap, consent, SDK start, 1.25 s, fade.
  void OnClickAgree();

 private:
  engine::Routine AgreeRoutine();
};

}  // namespace game
