// Every committed level chunk is playable: it loads, its bodies are what the hero's rules expect,
// the first tier starts straight above the hero, every planet leads to a higher one along a clear
// line in reach of the aim guide (inside the chunk or into any chunk placed above it), and every
// column of the field meets something inside each chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "game/gameplay/level_chunk_data.h"
#include "chunk_geometry.h"
#include "game/gameplay/planet.h"

namespace {

using namespace game;
using namespace chunk_geometry;
using engine::Vector2;

class CommittedChunks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::LogCapture log;
    tiers_ = LoadLevelChunks(std::string(ORBITCAT_SOURCE_DIR) + "/assets/levels");
    skipped_ = log.ContainsFragment("[Levels] Skipped");
  }
  static std::vector<const LevelChunkData*> All() {
    std::vector<const LevelChunkData*> out;
    for (auto& tier : tiers_)
      for (auto& c : tier) out.push_back(&c);
    return out;
  }
  static inline LevelTiers tiers_;
  static inline bool skipped_ = false;
};

TEST_F(CommittedChunks, EveryFileLoadsAndEachTierHasAtLeastSix) {
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(std::string(ORBITCAT_SOURCE_DIR) + "/assets/levels"))
    files += e.path().extension() == ".json";
  EXPECT_FALSE(skipped_);
  EXPECT_EQ(All().size(), files);
  for (int t = 0; t < kLevelTiers; ++t) EXPECT_GE(tiers_[t].size(), 6u) << "tier " << t + 1;
}

TEST_F(CommittedChunks, BodiesFollowTheHerosRulesAndLeaveRoomToOrbit) {
  for (const LevelChunkData* c : All()) {
    auto bodies = Bodies(*c);
    for (size_t i = 0; i < bodies.size(); ++i) {
      const Body& b = bodies[i];
      if (b.planet) {
        EXPECT_GE(b.r, kMinPlanetWorldRadius) << c->name << " planet " << i;
        EXPECT_LE(std::fabs(b.c.x) + b.r, kFieldHalfWidth + 1e-4f) << c->name << " planet " << i << " leaves the field";
      } else {
        EXPECT_LE(b.r, kObstacleMaxWorldRadius) << c->name << " obstacle " << i << " would be landed on";
      }
      // An orbiting hero (2 x its radius above the surface) never brushes another body.
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        if (!b.planet && !bodies[j].planet) continue;
        float gap = std::hypot(b.c.x - bodies[j].c.x, b.c.y - bodies[j].c.y) - b.r - bodies[j].r;
        EXPECT_GE(gap, 2 * kHeroRadius) << c->name << " bodies " << i << " and " << j << " are too close";
      }
    }
    for (size_t i = 0; i < c->coins.size(); ++i)
      for (const Body& b : bodies)
        EXPECT_GT(std::hypot(c->coins[i].position.x - b.c.x, c->coins[i].position.y - b.c.y), b.r)
            << c->name << " coin " << i << " is inside a body";
    // The trigger spans the field's width, so the hero enters it wherever it climbs.
    EXPECT_LE(c->triggerCenter.x - c->triggerSize.x / 2, -kFieldHalfWidth - kHeroRadius) << c->name;
    EXPECT_GE(c->triggerCenter.x + c->triggerSize.x / 2, kFieldHalfWidth + kHeroRadius) << c->name;
  }
}

TEST_F(CommittedChunks, DifficultyRisesByTier) {
  // Smaller (faster) planets and more obstacles tier after tier, on average.
  float lastRadius = 1, lastObstacles = 0;
  for (int t = 0; t < kLevelTiers; ++t) {
    float radius = 0, obstacles = 0;
    int planets = 0;
    for (const LevelChunkData& c : tiers_[t]) {
      for (auto& p : c.planets) radius += WorldRadius(p), ++planets;
      obstacles += static_cast<float>(c.obstacles.size());
    }
    radius /= static_cast<float>(std::max(planets, 1));
    obstacles /= static_cast<float>(std::max<size_t>(tiers_[t].size(), 1));
    EXPECT_LT(radius, lastRadius) << "tier " << t + 1 << ": mean planet radius";
    EXPECT_GE(obstacles, lastObstacles) << "tier " << t + 1 << ": mean obstacles per chunk";
    lastRadius = radius;
    lastObstacles = obstacles;
  }
  for (int t = 0; t < kLevelTiers; ++t)
    for (const LevelChunkData& c : tiers_[t]) {
      if (t == 0) {
        EXPECT_TRUE(c.obstacles.empty()) << c.name;
        for (auto& p : c.planets) EXPECT_LE(p.size, 1) << c.name << ": large planets only";
      }
      if (t == kLevelTiers - 1) {
        EXPECT_GE(c.obstacles.size(), 2u) << c.name;
        EXPECT_LE(c.obstacles.size(), 3u) << c.name;
        for (auto& p : c.planets) EXPECT_GE(p.size, 3) << c.name << ": small planets only";
      }
    }
}

TEST_F(CommittedChunks, FirstTierStartsStraightAboveTheHero) {
  // The hero starts at the origin and rises along +y; the first chunk sits at 2.5.
  for (const LevelChunkData& c : tiers_[0]) {
    auto lowest = std::min_element(c.planets.begin(), c.planets.end(),
                                   [](auto& a, auto& b) { return a.position.y < b.position.y; });
    EXPECT_LE(std::fabs(lowest->position.x), WorldRadius(*lowest) - kHeroRadius) << c.name;
    for (const Body& b : Bodies(c))
      if (b.c.y < lowest->position.y)
        EXPECT_GE(std::fabs(b.c.x), b.r + kHeroRadius) << c.name << ": something below the first planet";
  }
}

TEST_F(CommittedChunks, EveryPlanetLeadsHigherInsideAChunkOrIntoAnyChunkAbove) {
  auto all = All();
  for (const LevelChunkData* lower : all) {
    // Top planets may need the next chunk; every other planet climbs inside its own chunk.
    float top = 0;
    for (auto& p : lower->planets) top = std::max(top, p.position.y);
    for (int i : DeadEnds(*lower, nullptr))
      EXPECT_GT(lower->planets[i].position.y, top - 2.0f) << lower->name << " planet " << i << " is a dead end";
    // Any chunk may follow (the same tier, the next, or one borrowed from another tier).
    for (const LevelChunkData* upper : all)
      for (int i : DeadEnds(*lower, upper))
        ADD_FAILURE() << lower->name << " planet " << i << " cannot reach higher with " << upper->name << " above";
  }
}

TEST_F(CommittedChunks, EveryColumnOfTheFieldMeetsSomethingInEachChunk) {
  // Hero columns x in [-2.5, 2.5]: the union of body spans widened by the hero covers them all,
  // so a shot straight up lands or crashes within two chunks.
  for (const LevelChunkData* c : All()) {
    std::vector<std::pair<float, float>> spans;
    for (const Body& b : Bodies(*c)) spans.push_back({b.c.x - b.r - kSmallestHeroRadius, b.c.x + b.r + kSmallestHeroRadius});
    std::sort(spans.begin(), spans.end());
    float reach = -kFieldHalfWidth;
    for (auto [lo, hi] : spans) {
      if (lo > reach) break;
      reach = std::max(reach, hi);
    }
    EXPECT_GE(reach, kFieldHalfWidth) << c->name << ": the column at x = " << reach << " meets nothing";
  }
}

}  // namespace
