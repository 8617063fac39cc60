/*
 * Builds a level chunk by hand and checks that it picks up its own collider, recomputes its bounds
 * when spawned, and brings hidden planet sprites back on reset. MakeChunk supplies the object, and
 * the tests call the spawn, disable and reset methods directly instead of going through a level
 * generator.
 */
#include "game/gameplay/level_chunk.h"

#include "engine/physics/box_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using game::LevelChunk;
using game::Planet;

using LevelChunkTest = PhysicsTest;

LevelChunk* MakeChunk() {
  auto* root = GameObject::Create("chunk");
  // The box is added before the chunk, so the collider is already there when the chunk component
  // is created.
  auto* box = root->AddComponent<BoxCollider2D>();
  box->set_isTrigger(true);
  return root->AddComponent<LevelChunk>();
}

TEST_F(LevelChunkTest, FindsItsOwnColliderAsTheTrigger) {
  LevelChunk* chunk = MakeChunk();
  EXPECT_EQ(chunk->EnterTriggerArea, chunk->GetComponent<BoxCollider2D>());
}

TEST_F(LevelChunkTest, SpawnSwitchesTheTriggerOnAndBoundsFollowThePlacement) {
  LevelChunk* chunk = MakeChunk();
  chunk->OnDisableEnterTriggerArea();
  EXPECT_FALSE(chunk->EnterTriggerArea->enabled());
  // Reusing one chunk at three places shows that the bounds are rebuilt on spawn: at y = -7.5 the
  // centre must be -2.5 and the top 2.5.
  for (Vector3 at : {Vector3{0, 2.5f, 0}, Vector3{0, 12.5f, 0}, Vector3{1, -7.5f, 3}}) {
    chunk->transform().set_position(at);
    chunk->OnSpawnChunk();
    EXPECT_TRUE(chunk->EnterTriggerArea->enabled());
    const Bounds& b = chunk->Level_bounds;
    EXPECT_FLOAT_EQ(b.center.x, at.x);
    EXPECT_FLOAT_EQ(b.center.y, at.y + 5);
    EXPECT_FLOAT_EQ(b.center.z, at.z);
    EXPECT_FLOAT_EQ(b.size().x, 4);
    EXPECT_FLOAT_EQ(b.size().y, 10);
    EXPECT_FLOAT_EQ(b.size().z, 1);
    EXPECT_FLOAT_EQ(b.max().y, at.y + 10) << "the top the retire step compares";
    chunk->OnDisableEnterTriggerArea();
  }
}

TEST_F(LevelChunkTest, ResetShowsEveryPlanetSpriteAgainInactiveOnesToo) {
  LevelChunk* chunk = MakeChunk();
  for (int i = 0; i < 3; ++i) {
    auto* go = GameObject::Create("p", &chunk->gameObject());
    auto* planet = go->AddComponent<Planet>();
    planet->spriteRenderer = go->AddComponent<SpriteRenderer>();
    planet->spriteRenderer->set_enabled(false);
    // The middle planet is inactive, so a reset that skipped inactive objects would leave its
    // sprite hidden.
    if (i == 1) go->SetActive(false);
    chunk->chunk_planets.push_back(planet);
  }
  chunk->OnResetChunk();
  for (auto& p : chunk->chunk_planets) EXPECT_TRUE(p->spriteRenderer->enabled());
  chunk->chunk_planets[0]->spriteRenderer->set_enabled(false);
  chunk->chunk_planets[0]->OnReset();
  EXPECT_TRUE(chunk->chunk_planets[0]->spriteRenderer->enabled());
}

}  // namespace
