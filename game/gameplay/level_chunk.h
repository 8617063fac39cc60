// LevelChunk: the root of one pre-built segment of the level (4 wide, 10 tall, origin at its
// bottom centre). The game controller switches it on and moves it to the next slot; entering its
// trigger asks for the next chunk.
//   chunk->gameObject().SetActive(true);  chunk->transform().set_position(slot);  chunk->OnSpawnChunk();
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Collider2D;
}

namespace game {

class Planet;

class LevelChunk : public engine::Component {
 public:
  // Size of every chunk in world units; the origin is at the bottom centre.
  static constexpr engine::Vector3 kChunkSize{4, 10, 1};

  engine::Handle<engine::Collider2D> EnterTriggerArea;  // the chunk's own collider, a trigger
  engine::Bounds Level_bounds;                           // world extent, recomputed when placed
  std::vector<engine::Handle<Planet>> chunk_planets;     // every planet under the chunk

  void Awake() override;
  // After the chunk was switched on and moved: trigger on, bounds recomputed.
  void OnSpawnChunk();
  // Shows every planet's sprite again (the continue).
  void OnResetChunk();
  // Switches the trigger off.
  void OnDisableEnterTriggerArea();
};

}  // namespace game
