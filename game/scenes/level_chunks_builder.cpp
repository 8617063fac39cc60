/*
 * Turns chunk data into scene objects: each chunk becomes a root with a trigger box and a
 * LevelChunk, and its planets, coins and obstacles become children placed relative to that root.
 * All public functions end in Build, which takes the art as a parameter so that a batch shares one
 * set of sprites. The batch path registers the layer names before it creates anything.
 */
#include "game/scenes/level_chunks_builder.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/gameplay/planet.h"

namespace game {
namespace {

using namespace engine;

// Pixels per world unit of the art: the coin's disc 59 px for its trigger; the asteroid's rock
// 45 px and the mine's ball with its spike roots 40 px for the 0.6 collider.
constexpr float kCoinPixelsPerUnit = 59.0f / kCoinRadius;
// 45 / 0.6 gives 75 pixels per unit, so at scale 1 the drawn rock ends where its collider does.
constexpr float kAsteroidPixelsPerUnit = 45.0f / kBodyColliderRadius;
constexpr float kMinePixelsPerUnit = 40.0f / kBodyColliderRadius;

// The art, loaded once per build of the chunks.
struct ChunkArt {
  std::shared_ptr<Sprite> planets[5], coin, asteroid, mine;
  ChunkArt() {
    // File names count from 1 and the array from 0, so planets[0] holds planet_1.png.
    for (int i = 0; i < 5; ++i)
      planets[i] = Sprite::Load("sprites/planet_" + std::to_string(i + 1) + ".png", kPlanetPixelsPerUnit);
    coin = Sprite::Load("sprites/fish_coin.png", kCoinPixelsPerUnit);
    asteroid = Sprite::Load("sprites/asteroid.png", kAsteroidPixelsPerUnit);
    mine = Sprite::Load("sprites/mine.png", kMinePixelsPerUnit);
  }
};

SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<Sprite> sprite, int order) {
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->sortingOrder = order;
  return sr;
}

LevelChunk* Build(const LevelChunkData& data, const ChunkArt& art) {
  auto* root = GameObject::Create(data.name.empty() ? "Level Chunk" : data.name);
  // The trigger first: the chunk finds it when it is created.
  auto* trigger = root->AddComponent<BoxCollider2D>();
  trigger->set_isTrigger(true);
  trigger->set_size(data.triggerSize);
  trigger->set_offset(data.triggerCenter);
  auto* chunk = root->AddComponent<LevelChunk>();

  for (const ChunkPlanet& p : data.planets) {
    auto* go = GameObject::Create("Planet", root);
    go->layer = kPlanetsLayer;
    go->transform().set_localPosition({p.position.x, p.position.y, 0});
    auto* planet = go->AddComponent<Planet>();
    go->AddComponent<CircleCollider2D>();
    // The size also picks the picture below, so its numeric value must lie between 0 and 4, the
    // bounds of the art array.
    planet->planet_size = static_cast<Planet::PlanetSize>(p.size);
    planet->ApplySize();
    int art_index = static_cast<int>(planet->planet_size);
    planet->spriteRenderer = AddSprite(go, art.planets[art_index], kPlanetSortingOrder);
    // Planets are listed in the chunk; coins and obstacles hang from the root as children and are
    // not recorded here.
    chunk->chunk_planets.push_back(planet);
  }
  for (const ChunkCoin& c : data.coins) {
    auto* go = GameObject::Create("Fish Coin", root);
    go->tag = "Bonus";
    go->transform().set_localPosition({c.position.x, c.position.y, 0});
    AddSprite(go, art.coin, kCoinSortingOrder);
    auto* col = go->AddComponent<CircleCollider2D>();
    col->set_radius(kCoinRadius);
    // A trigger reports the overlap without acting as a solid body, so a coin does not block what
    // touches it.
    col->set_isTrigger(true);
  }
  for (const ChunkObstacle& o : data.obstacles) {
    bool mine = o.kind == ObstacleKind::Mine;
    auto* go = GameObject::Create(mine ? "Mine" : "Asteroid", root);
    go->layer = kObstaclesLayer;
    go->transform().set_localPosition({o.position.x, o.position.y, 0});
    // The scale sits on the transform, so picture and collider shrink or grow together: a scale of
    // 0.5 turns the 0.6 radius into 0.3 world units.
    go->transform().set_localScale({o.scale, o.scale, 1});
    AddSprite(go, mine ? art.mine : art.asteroid, kObstacleSortingOrder);
    go->AddComponent<CircleCollider2D>()->set_radius(kBodyColliderRadius);
  }
  // Switched off once the whole tree stands; the children go inactive with their root.
  root->SetActive(false);
  return chunk;
}

}  // namespace

// Loads a full art set for this one chunk and does not register the layer names, as the batch
// version does.
LevelChunk* BuildLevelChunk(const LevelChunkData& data) { return Build(data, ChunkArt{}); }

LevelChunkArrays BuildLevelChunks(const LevelTiers& tiers) {
  LayerMask::SetLayerName(kPlanetsLayer, kPlanetsLayerName);
  LayerMask::SetLayerName(kObstaclesLayer, kObstaclesLayerName);
  ChunkArt art;
  LevelChunkArrays out;
  // Tier t fills slot t and keeps the order of its data; an empty tier leaves an empty list.
  for (size_t t = 0; t < tiers.size(); ++t)
    for (const LevelChunkData& data : tiers[t]) out[t].emplace_back(Build(data, art));
  return out;
}

LevelChunkArrays BuildLevelChunks() { return BuildLevelChunks(LoadLevelChunks()); }

}  // namespace game
