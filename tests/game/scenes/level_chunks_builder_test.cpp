// The chunk builder turns the chunk files into the game scene's switched-off chunk objects.
#include "game/scenes/level_chunks_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/chunk_geometry.h"

namespace {

using namespace engine;
using namespace game;

// Loads the real level files from the source tree, so these tests check the level data as well as
// the builder. The built arrays run parallel to tiers_: built[t][i] comes from tiers_[t][i], and
// the tests rely on that order.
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
      // Sorts each child into one of three kinds: the Bonus tag marks a coin, a Planet component
      // marks a planet, and whatever remains counts as an obstacle. A stray child would therefore
      // upset the obstacle count below.
      for (Transform* child : chunk->transform().children()) {
        GameObject& go = child->gameObject();
        auto* circle = go.GetComponent<CircleCollider2D>();
        ASSERT_NE(circle, nullptr) << data.name << "/" << go.name();
        EXPECT_NE(go.GetComponent<SpriteRenderer>(), nullptr);
        // Local scale times collider radius gives the size within the chunk, which the planet and
        // obstacle limits below are compared with.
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
  // The ray rises through the planet's centre line and meets its lower edge, one radius below the
  // centre. A planet at y 3 with scale 1 would be hit at 12.5 + 3 - 0.6 = 14.9.
  EXPECT_NEAR(hit.point.y, 12.5f + first.position.y - r, 1e-3f);
  EXPECT_TRUE(chunk->EnterTriggerArea->OverlapPoint({2.7f, 13.0f})) << "the trigger spans the field";
}

// The hero in flight: straight along `dir` at the shot speed, moved as the hero moves itself;
// remembers the first collider it touches.
class Flight : public Component {
 public:
  // The test sets this right after adding the component, before any frame runs.
  Vector2 dir;
  Collider2D* hit = nullptr;
  void Update() override {
    // Stops the hero at its first contact, so it cannot push on and touch something else.
    if (hit) return;
    auto* rb = GetComponent<Rigidbody2D>();
    rb->MovePosition(rb->position() + dir * (kShotSpeed * Time::deltaTime));
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (!hit) hit = c.collider;
  }
  static constexpr float kShotSpeed = 10.0f;
};

TEST_F(LevelChunksBuilderTest, RealShotsFromEveryPlanetLandOnTheTargetTheLayoutPromises) {
  // Each chunk with the next one in file order above it (the last with the first), built and
  // placed as the game places them; from every planet the hero fires at its promised target.
  using namespace chunk_geometry;
  constexpr float kGameHeroRadius = 0.2f;
  LevelChunkArrays built = BuildLevelChunks(tiers_);
  // One flat list lets the pairing cross tiers: the last chunk of one tier lies under the first of
  // the next. It holds pointers into tiers_ and the built chunks, so both must outlive it.
  std::vector<std::pair<const LevelChunkData*, LevelChunk*>> chunks;
  for (size_t t = 0; t < built.size(); ++t)
    for (size_t i = 0; i < built[t].size(); ++i) chunks.emplace_back(&tiers_[t][i], built[t][i].get());
  const int planetsMask = 1 << kPlanetsLayer;
  int flights = 0;
  for (size_t k = 0; k < chunks.size(); ++k) {
    auto [lowerData, lower] = chunks[k];
    // The remainder wraps the last chunk round to the first. At least two chunks are needed, since
    // one object cannot stand in both places.
    auto [upperData, upper] = chunks[(k + 1) % chunks.size()];
    for (auto [chunk, y] : {std::pair{lower, 0.0f}, std::pair{upper, kChunkHeight}}) {
      chunk->gameObject().SetActive(true);
      chunk->transform().set_position({0, y, 0});
      chunk->OnSpawnChunk();
    }
    std::vector<Body> all = Column(*lowerData, upperData);
    // targets[i] is the index in all of the body that planet i of the lower chunk should hit; a
    // negative index means it has none.
    std::vector<int> targets = Targets(*lowerData, all);
    for (size_t i = 0; i < targets.size(); ++i) {
      ASSERT_GE(targets[i], 0) << lowerData->name << " planet " << i;
      const Body& from = all[i];
      const Body& to = all[static_cast<size_t>(targets[i])];
      Vector2 dir = (to.c - from.c).normalized();
      // Starts the hero just clear of the planet it leaves, so neither the ray nor the flight
      // meets that planet first. For a planet of radius 0.6 the start is 0.82 from its centre.
      Vector2 start = from.c + dir * (from.r + kGameHeroRadius + 0.02f);
      std::string what = lowerData->name + " planet " + std::to_string(i) + " under " + upperData->name;

      // The ray sees only the planets layer, while the flight below can hit other solid things
      // too. An obstacle in the path would pass this check and fail the landing check.
      RaycastHit2D guide = Physics2D::Raycast(start, dir, kGuideLength, planetsMask);
      ASSERT_TRUE(guide) << what << ": the aim guide shows no target";
      EXPECT_NEAR(static_cast<CircleCollider2D*>(guide.collider)->worldCenter().x, to.c.x, 1e-3f) << what;

      Rigidbody2D* hero = KinematicHero(start, kGameHeroRadius);
      auto* flight = hero->gameObject().AddComponent<Flight>();
      flight->dir = dir;
      for (int f = 0; f < 60 && !flight->hit; ++f) Frames(1);
      ASSERT_NE(flight->hit, nullptr) << what << ": flew past everything";
      auto* landed = dynamic_cast<CircleCollider2D*>(flight->hit);
      ASSERT_NE(landed, nullptr) << what;
      EXPECT_NE(landed->GetComponent<Planet>(), nullptr) << what << ": hit " << landed->gameObject().name();
      EXPECT_NEAR(landed->worldCenter().x, to.c.x, 1e-3f) << what;
      EXPECT_NEAR(landed->worldCenter().y, to.c.y, 1e-3f) << what;
      // The hero has to be gone before the next one starts, or the two could collide; the frame
      // lets the destroy take effect.
      Destroy(hero->gameObject());
      Frames(1);
      ++flights;
    }
    // The upper chunk becomes the lower one of the next pair and is placed again at height 0, so
    // both are switched off between rounds.
    lower->gameObject().SetActive(false);
    upper->gameObject().SetActive(false);
  }
  // Guards against a test that passes because the level data held few or no planets to fire from.
  EXPECT_GT(flights, 200);
}

TEST_F(LevelChunksBuilderTest, TheHeroRisingFromTheStartLandsOnTheFirstTiersLowestPlanet) {
  LevelChunkArrays built = BuildLevelChunks(tiers_);
  for (size_t i = 0; i < built[0].size(); ++i) {
    LevelChunk* chunk = built[0][i].get();
    chunk->gameObject().SetActive(true);
    chunk->transform().set_position({0, 2.5f, 0});
    chunk->OnSpawnChunk();
    Rigidbody2D* hero = KinematicHero({0, 0}, 0.2f);
    auto* flight = hero->gameObject().AddComponent<Flight>();
    flight->dir = {0, 1};
    for (int f = 0; f < 60 && !flight->hit; ++f) Frames(1);
    // The hero rises from below, so the planet with the smallest y is the one it should reach
    // first.
    const ChunkPlanet& lowest = *std::min_element(tiers_[0][i].planets.begin(), tiers_[0][i].planets.end(),
                                                  [](auto& a, auto& b) { return a.position.y < b.position.y; });
    ASSERT_NE(flight->hit, nullptr) << tiers_[0][i].name;
    EXPECT_NEAR(flight->hit->transform().position().y, 2.5f + lowest.position.y, 1e-3f) << tiers_[0][i].name;
    Destroy(hero->gameObject());
    chunk->gameObject().SetActive(false);
    Frames(1);
  }
}

}  // namespace
