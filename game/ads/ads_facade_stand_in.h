// Stands in for the ads facade until it exists: an object that lives for the whole process and
// carries what the facade will own, so they run in the real app. At creation it adds the
// location lookup (started at once) and the TV frame-rate guard; when it starts, the network
// monitor and the session tracker; every frame it advances the guard and the monitor.
// Remove it (and its start-up line) when the facade takes these over.
//   AdsFacadeStandIn::Create();   // start-up, before the first scene loads
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class AndroidTVFrameRateManager;
class LocationHelp;
class NetworkMonitor;
class SessionTracker;

class AdsFacadeStandIn : public engine::Component {
 public:
  // Creates the object "AdsFacadeStandIn" (survives scene changes) with its components.
  static void Create();

  void Awake() override;
  void Start() override;
  void Update() override;

  engine::Handle<LocationHelp> location;
  engine::Handle<AndroidTVFrameRateManager> frameRateGuard;
  engine::Handle<NetworkMonitor> network;
  engine::Handle<SessionTracker> sessions;
};

}  // namespace game
