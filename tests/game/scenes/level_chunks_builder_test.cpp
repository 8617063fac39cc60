// The chunk builder turns the chunk files into the game scene's switched-off chunk objects.
#include "game/scenes/level_chunks_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/physics_fixture.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;
using namespace game;

class LevelChunksBuilderTest : public PhysicsTest {
 protected:
  LevelTiers tiers_ = LoadLevelChunks(std::string(ORBITCAT_SOURCE_DIR) + "/assets/levels");
};

TEST_F(LevelChunksBuilderTest, EveryChunkOfEveryTierExistsSwitchedOffWithItsContent) {
  LevelChunkArrays built = BuildLevelChunks(tiers_);
  for (size_t t = 0; t < built.size(); ++t) {
    ASSERT_EQ(built[t].size(), tiers_[t].size()) << "tier " << t + 1;
    for (size_t i = 0; i < built[t].size(); ++i) {
      LevelChunk* chunk = built[t][i].get();
      const LevelChunkData& data = tiers_[t][i];
      EXPECT_FALSE(chunk->gameObject().activeSelf()) << data.name;
      EXPECT_EQ(chunk->gameObject().name(), data.name);
      ASSERT_NE(chunk->EnterTriggerArea, nullptr) << data.name;
      EXPECT_TRUE(chunk->EnterTriggerArea->isTrigger());
      EXPECT_EQ(chunk->chunk_planets.size(), data.planets.size()) << data.name;
      int coins = 0, obstacles = 0;
      for (Transform* child : chunk->transform().children()) {
        GameObject& go = child->gameObject();
        auto* circle = go.GetComponent<CircleCollider2D>();
        ASSERT_NE(circle, nullptr) << data.name << "/" << go.name();
        EXPECT_NE(go.GetComponent<SpriteRenderer>(), nullptr);
        float s = go.transform().localScale().x;
        if (go.CompareTag("Bonus")) {
          ++coins;
          EXPECT_TRUE(circle->isTrigger());
        } else if (auto* planet = go.GetComponent<Planet>()) {
          EXPECT_EQ(go.name(), Planet::Size(planet->planet_size)->name);
          EXPECT_EQ(go.layer, kPlanetsLayer);
          EXPECT_EQ(planet->spriteRenderer.get(), go.GetComponent<SpriteRenderer>());
          EXPECT_GE(s * circle->radius(), 0.3f - 1e-5f);
        } else {
          ++obstacles;
          EXPECT_LE(s * circle->radius(), 0.32f) << data.name << ": the hero would land on it";
          EXPECT_FALSE(circle->isTrigger());
        }
      }
      EXPECT_EQ(coins, static_cast<int>(data.coins.size())) << data.name;
      EXPECT_EQ(obstacles, static_cast<int>(data.obstacles.size())) << data.name;
    }
  }
}

TEST_F(LevelChunksBuilderTest, APlacedChunksPlanetsAndTriggerAreWhereThePlacementPutsThem) {
  LevelChunk* chunk = BuildLevelChunk(tiers_[0][0]);
  const ChunkPlanet& first = tiers_[0][0].planets[0];
  Vector2 from{first.position.x, 0};
  EXPECT_FALSE(Physics2D::Raycast(from, {0, 1}, 40, LayerMask::GetMask({"Planets"}))) << "switched off: not in the world";

  chunk->gameObject().SetActive(true);
  chunk->transform().set_position({0, 12.5f, 0});
  chunk->OnSpawnChunk();
  RaycastHit2D hit = Physics2D::Raycast(from, {0, 1}, 40, 1 << kPlanetsLayer);
  ASSERT_TRUE(hit);
  float r = Planet::Size(static_cast<Planet::PlanetSize>(first.size))->scale * 0.6f;
  EXPECT_NEAR(hit.point.y, 12.5f + first.position.y - r, 1e-3f);
  EXPECT_TRUE(chunk->EnterTriggerArea->OverlapPoint({2.7f, 13.0f})) << "the trigger spans the field";
}

}  // namespace
