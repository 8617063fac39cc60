// The session controller's pure rules: tiers by spawn count, the heartbeat timeline and the
// end-of-run rewarded pre-load rule with absent remote keys.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "game/gameplay/game_controller.h"

namespace {

using game::GameController;

TEST(GameControllerTest, TierSwitchesEveryTenChunksAndStaysOnTheLast) {
  struct Case { int counter; int tier; };
  const Case cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {30, 3}, {39, 3}, {40, 4}, {41, 4}, {400, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(GameController::TierIndexFor(c.counter), c.tier) << "spawn counter " << c.counter;
}

TEST(GameControllerTest, HeartbeatIsClearBeforeItsTimeRedLaterAndSolidAtTheEnd) {
  engine::Loop::ResetForTests();
  auto* gc = engine::GameObject::Create("gc")->AddComponent<GameController>();
  // t is seconds after the 5 s grace (the aim guide's hold and fade).
  EXPECT_EQ(gc->HeartbeatAlpha(4.9f - 5.0f), 0.0f) << "no red at 4.9 s";
  EXPECT_FLOAT_EQ(gc->HeartbeatAlpha(10.0f - 5.0f), 0.8f) << "solid red at 10 s";
  EXPECT_FLOAT_EQ(gc->HeartbeatAlpha(9.0f - 5.0f), 0.8f) << "solid from 9 s";
  // The pulse: |sin(t f)|^2.5 x 1.1 with f rising from 1.5 to 8.
  float t = 1.0f, f = 1.5f + 6.5f * (t / 4.0f);
  EXPECT_NEAR(gc->HeartbeatAlpha(t), std::min(1.0f, std::pow(std::fabs(std::sin(t * f)), 2.5f) * 1.1f), 1e-5f);
  engine::Loop::ResetForTests();
}

TEST(GameControllerTest, RewardedPreloadFollowsTheScoreRuleWithoutRemoteSettings) {
  // No remote settings store: "use_conditional" is false, so the rule is score > 10.
  EXPECT_FALSE(GameController::ShouldPreloadReward(10, 5, 30, 0));
  EXPECT_TRUE(GameController::ShouldPreloadReward(11, 5, 30, 0));
}

}  // namespace
