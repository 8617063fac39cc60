// Per-session engagement counters and the engagement rate (rewarded ads watched per offer).
// Memory only: every process starts from zero. One instance per scene that carries it; it does
// not survive scene changes.
//   if (auto* s = StatsManager::Instance.get()) s->rewardAdOffered++;
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class StatsManager : public engine::Component {
 public:
  static inline engine::Handle<StatsManager> Instance;

  float sessionTime = 0.0f;  // real seconds since creation or ResetSession
  int deathsThisSession = 0;
  int rewardAdOffered = 0;
  int rewardAdWatched = 0;

  // Watched over offered, clamped to 0..1; 0 when nothing was offered.
  float GetAdEngagementRate() const;
  // Zeroes the session time and the three counters.
  void ResetSession();

  void Awake() override;
  void Update() override;
};

}  // namespace game
