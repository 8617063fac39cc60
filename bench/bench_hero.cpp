// The hero's own work per frame, without drawing: the hero demo's hero circling a planet (aim
// guide ray, line points, fade, skeleton advance, blinks) and the camera following it, run
// through whole loop frames with physics. Measured in microseconds per frame and heap
// allocations per frame (operator new is counted here). Goal: no allocation per frame in
// steady play but the blink's new animation entry every 1-2 s.
//   BM_HeroOrbitFrame: a loop frame with the hero standing on its planet.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/physics/physics2d.h"
#include "game/gameplay/player.h"
#include "game/scenes/hero_demo.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

void BM_HeroOrbitFrame(benchmark::State& state) {
  Loop::ResetForTests();
  Physics2D::Install();
  game::BuildHeroDemo();
  auto* hero = FindObjectOfType<game::Player>();
  for (int i = 0; i < 600 && !hero->is_player_on_planet(); ++i) Loop::Frame(kFrame);  // rises and lands
  for (int i = 0; i < 120; ++i) Loop::Frame(kFrame);
  uint64_t before = AllocCount();
  int64_t frames = 0;
  for (auto _ : state) {
    Loop::Frame(kFrame);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocCount() - before) / static_cast<double>(frames);
  state.counters["on planet"] = hero->is_player_on_planet() ? 1 : 0;
  Loop::ResetForTests();
}
BENCHMARK(BM_HeroOrbitFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
