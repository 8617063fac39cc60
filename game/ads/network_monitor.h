// Internet reachability, sampled every 10 seconds of game time. The sample comes from the HTTP
// client's reachability: the outcome of the most recent completed request (reachable until one
// fails to connect or resolve, reachable again after the next success). Offline until the first
// sample. Lives on the ads facade's object for the whole process; the facade calls OnUpdate
// every frame.
//   if (NetworkMonitor::Instance() && NetworkMonitor::Instance()->IsOnline()) ...
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class NetworkMonitor : public engine::Component {
 public:
  // The live monitor, or null.
  static NetworkMonitor* Instance() { return instance_.get(); }

  float checkInterval = 10.0f;  // seconds of game time between samples
  float checkTimer = 0.0f;      // game seconds since the last sample

  // The last sample (false until the first one).
  bool IsOnline() const { return isOnline_; }
  // Adds the frame's game time and samples when checkInterval is reached.
  void OnUpdate();
  // Samples now: true unless the network is not reachable.
  static bool IsInternetAvailable();

  void Awake() override;

 private:
  static inline engine::Handle<NetworkMonitor> instance_;
  bool isOnline_ = false;
};

}  // namespace game
