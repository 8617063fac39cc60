/*
 * Adds up unscaled frame time and turns the public counters into an engagement rate.
 */
#include "game/ads/stats_manager.h"

#include <algorithm>

#include "engine/core/single_instance.h"
#include "engine/core/time.h"

namespace game {

void StatsManager::Awake() { engine::ClaimSingleInstance(this, Instance, /*survive=*/false); }

void StatsManager::Update() { sessionTime += engine::Time::unscaledDeltaTime; }

float StatsManager::GetAdEngagementRate() const {
  if (rewardAdOffered == 0) return 0.0f;
  // The clamp matters when more ads were watched than offers counted: 3 watched of 2 offered gives
  // 1, not 1.5.
  return std::clamp(static_cast<float>(rewardAdWatched) / static_cast<float>(rewardAdOffered), 0.0f, 1.0f);
}

void StatsManager::ResetSession() {
  sessionTime = 0.0f;
  deathsThisSession = 0;
  rewardAdOffered = 0;
  rewardAdWatched = 0;
}

}  // namespace game
