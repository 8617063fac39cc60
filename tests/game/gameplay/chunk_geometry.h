// The level chunks' playability geometry, shared by the chunk validator and the flight test: the
// circles of a chunk's planets and obstacles, and which higher planet the hero on each planet can
// fire at along a clear line within the aim guide.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "game/gameplay/level_chunk_data.h"
#include "game/gameplay/planet.h"

namespace chunk_geometry {

using engine::Vector2;
using game::LevelChunkData;

// The hero as the chunks are designed for: a collider of radius up to 0.25 (0.15 at least, for
// the column test), orbiting on the surface; the aim guide is 5 units long.
inline constexpr float kHeroRadius = 0.25f;
inline constexpr float kSmallestHeroRadius = 0.15f;
inline constexpr float kGuideLength = 5.0f;
inline constexpr float kMinPlanetWorldRadius = 0.3f;  // the smallest planet of the size table

struct Body {
  Vector2 c;
  float r;
  bool planet;
};

inline float WorldRadius(const game::ChunkPlanet& p) {
  return game::Planet::Size(static_cast<game::Planet::PlanetSize>(p.size))->scale * game::kBodyColliderRadius;
}

// Planets first (in file order), then obstacles; shifted up by `dy`.
inline std::vector<Body> Bodies(const LevelChunkData& chunk, float dy = 0) {
  std::vector<Body> out;
  for (const auto& p : chunk.planets) out.push_back({{p.position.x, p.position.y + dy}, WorldRadius(p), true});
  for (const auto& o : chunk.obstacles)
    out.push_back({{o.position.x, o.position.y + dy}, o.scale * game::kBodyColliderRadius, false});
  return out;
}

// `lower`'s bodies followed by `upper`'s placed one chunk higher.
inline std::vector<Body> Column(const LevelChunkData& lower, const LevelChunkData* upper) {
  std::vector<Body> all = Bodies(lower);
  if (upper) {
    auto up = Bodies(*upper, game::kChunkHeight);
    all.insert(all.end(), up.begin(), up.end());
  }
  return all;
}

inline float SegmentDistance(Vector2 a, Vector2 b, Vector2 p) {
  Vector2 d = b - a;
  float l2 = d.x * d.x + d.y * d.y;
  float t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0f, 1.0f);
  Vector2 q = a + d * t;
  return std::hypot(q.x - p.x, q.y - p.y);
}

// The hero on `a`, fired along the line through both centres, meets `b` first and within the guide.
inline bool Reaches(const Body& a, const Body& b, const std::vector<Body>& all) {
  float gap = std::hypot(b.c.x - a.c.x, b.c.y - a.c.y) - a.r - kHeroRadius - b.r;
  if (gap > kGuideLength) return false;
  for (const Body& s : all) {
    if (&s == &a || &s == &b) continue;
    if (SegmentDistance(a.c, b.c, s.c) < s.r + kHeroRadius) return false;
  }
  return true;
}

// For each planet of `lower` (index into `all`, a Column of it), the index in `all` of the first
// higher planet it reaches, or -1 for a dead end.
inline std::vector<int> Targets(const LevelChunkData& lower, const std::vector<Body>& all) {
  std::vector<int> out;
  for (size_t i = 0; i < lower.planets.size(); ++i) {
    int target = -1;
    for (size_t j = 0; j < all.size() && target < 0; ++j)
      if (all[j].planet && all[j].c.y > all[i].c.y && Reaches(all[i], all[j], all)) target = static_cast<int>(j);
    out.push_back(target);
  }
  return out;
}

// Planets of `lower` with no higher planet reachable in `lower` plus `upper` placed above it.
inline std::vector<int> DeadEnds(const LevelChunkData& lower, const LevelChunkData* upper) {
  std::vector<int> targets = Targets(lower, Column(lower, upper));
  std::vector<int> out;
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i] < 0) out.push_back(static_cast<int>(i));
  return out;
}

}  // namespace chunk_geometry
