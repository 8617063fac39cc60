/*
 * Adds up frame time and replaces the stored flag once per interval; between samples readers keep
 * getting the previous answer.
 */
#include "game/ads/network_monitor.h"

#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/platform/http_client.h"

namespace game {

void NetworkMonitor::Awake() { engine::ClaimSingleInstance(this, instance_); }

void NetworkMonitor::OnUpdate() {
  checkTimer += engine::Time::deltaTime;
  if (checkTimer >= checkInterval) {
    isOnline_ = IsInternetAvailable();
    // Drops any overshoot instead of carrying it over.
    checkTimer = 0.0f;
  }
}

bool NetworkMonitor::IsInternetAvailable() {
  return engine::HttpClient::Reachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game
