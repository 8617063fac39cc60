// Level chunks as data: what each pre-built chunk of the endless column holds (planets by size
// class, fish coins, obstacles, the trigger box) and the loader of the chunk files under
// assets/levels/ (tools/gen_levels.py writes them and documents the format). Positions are
// chunk-local world units: the origin is the chunk's bottom centre, y up, the chunk 10 tall.
// A file that is too big, too deep, malformed or out of range is logged and skipped.
//   LevelTiers tiers = LoadLevelChunks();          // assets/levels/*.json, by tier
//   for (const LevelChunkData& c : tiers[0]) ...   // the first tier
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace game {

inline constexpr int kLevelTiers = 5;
// Refused before parsing: chunk files are a few hundred bytes.
inline constexpr size_t kMaxChunkFileBytes = 64 * 1024;
// Deepest nesting a chunk file has: object > array > object.
inline constexpr int kMaxChunkJsonDepth = 4;
inline constexpr size_t kMaxChunkPlanets = 24, kMaxChunkCoins = 32, kMaxChunkObstacles = 16;
// Chunk extent (world units): 4 wide, 10 tall above its origin; the field is 5 wide.
inline constexpr float kChunkWidth = 4.0f, kChunkHeight = 10.0f, kFieldHalfWidth = 2.5f;
// Every planet's and obstacle's circle collider, before the object's scale.
inline constexpr float kBodyColliderRadius = 0.6f;
// A circular body counts as an obstacle when scale x radius is at most this (the hero's rule).
inline constexpr float kObstacleMaxWorldRadius = 0.32f;
inline constexpr float kObstacleMinScale = 0.2f;

struct ChunkPlanet {
  int size = 0;       // Planet::PlanetSize value, 0 (Level_1, largest) .. 4 (Level_5)
  engine::Vector2 position;
};

struct ChunkCoin {
  engine::Vector2 position;
};

enum class ObstacleKind { Asteroid, Mine };

struct ChunkObstacle {
  ObstacleKind kind = ObstacleKind::Asteroid;
  engine::Vector2 position;
  float scale = 0.4f;  // uniform; world radius = scale x kBodyColliderRadius
};

struct LevelChunkData {
  std::string name;   // file name without ".json" ("tier1_01")
  int tier = 1;       // 1..5
  engine::Vector2 triggerCenter{0, kChunkHeight / 2};
  engine::Vector2 triggerSize{6, kChunkHeight};
  std::vector<ChunkPlanet> planets;
  std::vector<ChunkCoin> coins;
  std::vector<ChunkObstacle> obstacles;
};

struct ChunkParse {
  LevelChunkData chunk;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Parses one chunk file's text; `name` becomes the chunk's name. Never throws.
ChunkParse ParseLevelChunk(std::string_view text, std::string name = {});

// Chunks of the five tiers, index 0 = tier 1, each in file-name order.
using LevelTiers = std::array<std::vector<LevelChunkData>, kLevelTiers>;

// Reads every "*.json" in `dir` (default: the assets' levels/ folder). A bad file gets the
// warning "[Levels] Skipped <file>: <why>"; an empty tier gets "[Levels] Tier <n> has no level chunks".
LevelTiers LoadLevelChunks(const std::string& dir = {});

}  // namespace game
