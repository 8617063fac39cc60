/*
 * Builds one lasting object and hangs the ad-related services on it in two steps, some on Awake
 * and the rest on Start. Update then drives those that need a call each frame.
 */
#include "game/ads/ads_facade_stand_in.h"

#include "engine/core/game_object.h"
#include "game/ads/network_monitor.h"
#include "game/ads/session_tracker.h"
#include "game/services/android_tv_frame_rate_manager.h"
#include "game/services/location_help.h"

namespace game {

void AdsFacadeStandIn::Create() {
  auto* go = engine::GameObject::Create("AdsFacadeStandIn", static_cast<engine::GameObject*>(nullptr));
  engine::DontDestroyOnLoad(go);
  go->AddComponent<AdsFacadeStandIn>();
}

void AdsFacadeStandIn::Awake() {
  location = gameObject().AddComponent<LocationHelp>();
  location->ManualStart();
  frameRateGuard = gameObject().AddComponent<AndroidTVFrameRateManager>();
}

void AdsFacadeStandIn::Start() {
  network = gameObject().AddComponent<NetworkMonitor>();
  sessions = gameObject().AddComponent<SessionTracker>();
}

void AdsFacadeStandIn::Update() {
  // The handles are tested first, so a part that is not set is skipped. The session tracker and
  // the location lookup get no call from here.
  if (frameRateGuard) frameRateGuard->OnUpdate();
  if (network) network->OnUpdate();
}

}  // namespace game
