/*
 * Checks three promises of StatsManager: the ad engagement rate, the session clock and the single
 * live instance. Each test adds the component to a fresh object and works on its public fields.
 * The rate is computed on demand from two counters, while the clock and the duplicate check need
 * frames to run first.
 */
#include "game/ads/stats_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/services/services_fixture.h"

namespace game {
namespace {

class StatsManagerTest : public testing_support::ServicesTest {};

TEST_F(StatsManagerTest, EngagementRateIsWatchedPerOfferClampedToOne) {
  auto* go = engine::GameObject::Create("Stats", static_cast<engine::GameObject*>(nullptr));
  auto* s = go->AddComponent<StatsManager>();
  struct Case {
    int offered, watched;
    float rate;
  };
  // With nothing offered the rate is 0, even for 4 watched, so nothing is divided by zero; 5
  // watched of 3 offered is held at 1.
  for (Case c : {Case{0, 0, 0.0f}, Case{0, 4, 0.0f}, Case{4, 1, 0.25f}, Case{3, 5, 1.0f}, Case{2, 2, 1.0f}}) {
    s->rewardAdOffered = c.offered;
    s->rewardAdWatched = c.watched;
    EXPECT_FLOAT_EQ(s->GetAdEngagementRate(), c.rate) << c.watched << "/" << c.offered;
  }
}

TEST_F(StatsManagerTest, SessionTimeCountsRealTimeUntilReset) {
  auto* go = engine::GameObject::Create("Stats", static_cast<engine::GameObject*>(nullptr));
  auto* s = go->AddComponent<StatsManager>();
  // Scaled time would reach only 0.003 after these 30 frames of 0.1 s; real time reaches 3.
  engine::Time::timeScale = 0.001f;
  Frames(30, 0.1);
  EXPECT_NEAR(s->sessionTime, 3.0f, 1e-3f);
  s->deathsThisSession = 2;
  s->ResetSession();
  EXPECT_EQ(s->sessionTime, 0.0f);
  EXPECT_EQ(s->deathsThisSession, 0);
}

TEST_F(StatsManagerTest, ASecondOneDestroysItselfAndNeitherSurvivesASceneChange) {
  auto* first = engine::GameObject::Create("Stats", static_cast<engine::GameObject*>(nullptr))->AddComponent<StatsManager>();
  engine::GameObject::Create("Stats2", static_cast<engine::GameObject*>(nullptr))->AddComponent<StatsManager>();
  engine::Loop::Frame(0.1);
  EXPECT_EQ(StatsManager::Instance.get(), first);
  EXPECT_EQ(engine::GameObject::Find("Stats2"), nullptr);
  EXPECT_FALSE(first->gameObject().survivesSceneChange());
}

}  // namespace
}  // namespace game
