// The engine's one random source. Seeded by --seed so headless runs repeat exactly.
//   int i = Random::Range(0, 5);        // 0..4
//   float f = Random::Range(1.0f, 2.0f);  // 1..2 inclusive
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  // The seed of a fresh process, before any InitState.
  static constexpr uint32_t kDefaultSeed = 12345u;
  // Restarts the sequence from `seed`.
  static void InitState(uint32_t seed);
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  // Raw 32 bits.
  static uint32_t Next();
};

}  // namespace engine
