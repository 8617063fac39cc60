// Builds the game scene's pre-built level chunks from the chunk files: one switched-off root per
// chunk (a LevelChunk with its trigger box) holding its planets, fish coins and obstacles. The
// five arrays are the game controller's Level_1 .. Level_5; the objects live with the scene.
//   auto levels = BuildLevelChunks();              // assets/levels/*.json
//   controller->Level_1 = levels[0];  ...          // every chunk starts switched off
#pragma once
#include <array>
#include <vector>

#include "game/gameplay/level_chunk.h"
#include "game/gameplay/level_chunk_data.h"

namespace game {

using LevelChunkArrays = std::array<std::vector<engine::Handle<LevelChunk>>, kLevelTiers>;

// Creates every chunk of `tiers`, in order, switched off at the origin.
LevelChunkArrays BuildLevelChunks(const LevelTiers& tiers);
// The same from the committed chunk files (LoadLevelChunks).
LevelChunkArrays BuildLevelChunks();

// Creates one chunk object (switched off) from its data.
LevelChunk* BuildLevelChunk(const LevelChunkData& data);

// Radius (world units) of a fish coin's trigger; sorting orders of the chunk's sprites.
inline constexpr float kCoinRadius = 0.22f;
// Pixels per world unit of the planet art: its surface is 96 px for a collider of radius 0.6.
inline constexpr float kPlanetPixelsPerUnit = 96.0f / kBodyColliderRadius;
inline constexpr int kPlanetSortingOrder = 5, kObstacleSortingOrder = 5, kCoinSortingOrder = 6;

}  // namespace game
