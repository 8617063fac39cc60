// The ad-mediation SDK on the desktop: privacy settings, the agent (network-state tracking, the
// advertiser id), initialisation with an app key and its success or failure event. Every event
// arrives on the main thread on a later frame (EventQueue). Ads are house ads drawn in the window
// (HouseAdOverlay); loads take a simulated time and can be told to fail, always (--ads-fail) or
// a share of them drawn from the seed (--ads-fail-rate P), and so can the initialisation
// (--ads-init-fail).
//   Mediation::SetConsent(true);  Mediation::SetMetaData("is_child_directed", "false");
//   Mediation::Initialize("85460dcd5", Mediation::GetAdvertiserId());
//   Mediation::OnInitSuccess.AddListener([] { interstitial = InterstitialAd::Create(unitId, {}); });
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/event_list.h"
#include "sdk/admediation/ad_types.h"

namespace sdk::admediation {

// How the desktop SDK behaves; tests and the --ads-fail flag change it.
struct SimulationDef {
  double initSeconds = 0.3;      // real seconds from Initialize to its event
  double loadSeconds = 1.0;      // real seconds a load takes
  bool failInit = false;         // initialisation fails (code 508; --ads-init-fail)
  bool failLoads = false;        // every load fails with loadFailCode (--ads-fail)
  double loadFailRate = 0;       // else this share of loads fails, 0 to 1 (--ads-fail-rate)
  uint32_t failSeed = 1;         // seed of the draws of loadFailRate (--seed)
  int loadFailCode = AdErrorCodes::kNoFill;
  double rewardedSeconds = 5.0;  // countdown of a rewarded ad before the reward is earned
  Reward reward{};               // what a rewarded ad grants
};

enum class InitState { NotStarted, Pending, Succeeded, Failed };

class Mediation {
 public:
  // Installs the frame hook (overlay input, then due events) and the overlay layer, once (from
  // main); every call reads --ads-fail, --ads-fail-rate and --ads-init-fail again.
  static void Install();
  // Replaces the simulation settings (tests).
  static void Configure(const SimulationDef& def);
  static const SimulationDef& simulation();
  // Whether the next load fails: always with failLoads, else a draw against loadFailRate from
  // the seeded sequence (the same seed fails the same loads).
  static bool DrawLoadFailure();

  // Privacy: the user's consent to personalised ads.
  static void SetConsent(bool consent);
  // A metadata value ("is_child_directed" "true", "do_not_sell" "true", "is_test_suite" "enable").
  static void SetMetaData(const std::string& key, const std::string& value);
  // Agent: the SDK watches the network state (logged; desktop loads do not depend on it).
  static void SetTrackNetworkState(bool track);
  // Agent: the device's advertising id ("" when it cannot be read).
  static std::string GetAdvertiserId();

  // Starts the SDK; OnInitSuccess or OnInitFailed follows on a later frame, once. The app key is
  // 9 lower-case hexadecimal characters; another one fails with 508. A second call while pending
  // or after success is ignored; after a failure it tries again.
  static void Initialize(const std::string& appKey, const std::string& userId);
  static inline engine::EventList<> OnInitSuccess;
  static inline engine::EventList<const AdError&> OnInitFailed;

  static InitState initState();
  static bool isInitialized() { return initState() == InitState::Succeeded; }
  // What the app has told the SDK (none until set).
  static std::optional<bool> consent();
  static std::optional<std::string> metaData(const std::string& key);
  static bool trackNetworkState();
  static const std::string& appKey();
  static const std::string& userId();

  // Forgets every setting, listener, pending event and the showing ad (tests).
  static void ResetForTests();
};

}  // namespace sdk::admediation
