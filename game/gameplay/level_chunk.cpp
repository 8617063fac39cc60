/*
 * Arms a chunk's trigger and computes its bounds on placement, and passes resets on to its
 * planets.
 */
#include "game/gameplay/level_chunk.h"

#include "engine/core/game_object.h"

namespace game {

void LevelChunk::Awake() { EnterTriggerArea = GetComponent<engine::Collider2D>(); }

void LevelChunk::OnSpawnChunk() {
  if (!EnterTriggerArea) EnterTriggerArea = GetComponent<engine::Collider2D>();
  if (EnterTriggerArea) EnterTriggerArea->set_enabled(true);
  engine::Vector3 p = transform().position();
  Level_bounds = engine::Bounds{};
  Level_bounds.extents = kChunkSize * 0.5f;
  // Raised by half the height because the origin is at the bottom; the bounds start at p.y.
  Level_bounds.center = {p.x, p.y + kChunkSize.y * 0.5f, p.z};
}

void LevelChunk::OnResetChunk() {
  for (auto& planet : chunk_planets)
    if (planet) planet->OnReset();
}

void LevelChunk::OnDisableEnterTriggerArea() {
  if (EnterTriggerArea) EnterTriggerArea->set_enabled(false);
}

}  // namespace game
