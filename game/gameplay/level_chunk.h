// LevelChunk: the root of one pre-built segment of the level column. Its own collider is a
// trigger box: the hero entering it asks the game controller for the next chunk. The chunk is
// placed by switching it on, moving it and calling OnSpawnChunk, and retired by switching it off.
//   chunk->gameObject().SetActive(true);
//   chunk->transform().set_position(spawnPosition);
//   chunk->OnSpawnChunk();            // trigger on, Level_bounds recomputed
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "game/gameplay/level_chunk_data.h"
#include "game/gameplay/planet.h"

namespace game {

class LevelChunk : public engine::Component {
 public:
  // Size of every chunk in world units; the origin is at the bottom centre.
  static constexpr engine::Vector3 kChunkSize{kChunkWidth, kChunkHeight, 1};

  // The chunk's own collider, found on the same object when the chunk is created.
  engine::Handle<engine::Collider2D> EnterTriggerArea;
  // The chunk's world extent (4 x 10 x 1 above its origin); recomputed by OnSpawnChunk.
  engine::Bounds Level_bounds{};
  // Every planet under the chunk, inactive ones included.
  std::vector<engine::Handle<Planet>> chunk_planets;

  void Awake() override;
  // Switches the trigger on and recomputes Level_bounds from the chunk's world position.
  void OnSpawnChunk();
  // Shows the sprite of every planet again (the continue after an explosion).
  void OnResetChunk();
  // Switches the trigger off.
  void OnDisableEnterTriggerArea();
};

}  // namespace game
