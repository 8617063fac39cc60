// Level chunk files: any text is read without harm, and a chunk that loads stays inside the
// limits the chunk objects are built for (counts, size classes, the tier, finite positions).
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/gameplay/level_chunk_data.h"

FUZZ_SETUP()

namespace {
bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = AsText(data, size);
  game::ChunkParse p = game::ParseLevelChunk(text, "fuzz");
  if (!p.ok()) return 0;
  const game::LevelChunkData& c = p.chunk;
  FUZZ_EXPECT(c.tier >= 1 && c.tier <= game::kLevelTiers, text);
  FUZZ_EXPECT(c.planets.size() <= game::kMaxChunkPlanets, text);
  FUZZ_EXPECT(c.coins.size() <= game::kMaxChunkCoins, text);
  FUZZ_EXPECT(c.obstacles.size() <= game::kMaxChunkObstacles, text);
  FUZZ_EXPECT(Finite(c.triggerCenter) && Finite(c.triggerSize), text);
  for (const auto& planet : c.planets) FUZZ_EXPECT(planet.size >= 0 && planet.size <= 4 && Finite(planet.position), text);
  for (const auto& coin : c.coins) FUZZ_EXPECT(Finite(coin.position), text);
  for (const auto& o : c.obstacles) FUZZ_EXPECT(Finite(o.position) && std::isfinite(o.scale) && o.scale > 0, text);
  return 0;
}
