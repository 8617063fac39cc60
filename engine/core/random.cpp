/*
 * Draws every number from one process-wide Mersenne Twister, so each draw shifts what later
 * callers get.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
  static std::mt19937 g(Random::kDefaultSeed);
  return g;
}
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(maxExclusive - minInclusive);
  return minInclusive + static_cast<int>(Gen()() % span);
}

float Random::Range(float min, float max) {
  if (max < min) return min;
  return min + (max - min) * value();
}

// Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 - 1 lets the result reach
// 1.0.
float Random::value() { return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1); }

uint32_t Random::Next() { return Gen()(); }

}  // namespace engine
