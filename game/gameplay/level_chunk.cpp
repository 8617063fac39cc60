#include "game/gameplay/level_chunk.h"

#include "engine/core/game_object.h"
#include "game/gameplay/level_chunk_data.h"

namespace game {

void LevelChunk::Awake() { EnterTriggerArea = GetComponent<engine::Collider2D>(); }

void LevelChunk::OnSpawnChunk() {
  if (!EnterTriggerArea) EnterTriggerArea = GetComponent<engine::Collider2D>();
  if (EnterTriggerArea) EnterTriggerArea->set_enabled(true);
  engine::Vector3 p = transform().position();
  Level_bounds = engine::Bounds{};
  Level_bounds.extents = engine::Vector3{kChunkWidth, kChunkHeight, 1} * 0.5f;
  Level_bounds.center = {p.x, p.y + kChunkHeight * 0.5f, p.z};
}

void LevelChunk::OnResetChunk() {
  for (Planet* planet : chunk_planets)
    if (planet && planet->spriteRenderer) planet->spriteRenderer->set_enabled(true);
}

void LevelChunk::OnDisableEnterTriggerArea() {
  if (EnterTriggerArea) EnterTriggerArea->set_enabled(false);
}

}  // namespace game
