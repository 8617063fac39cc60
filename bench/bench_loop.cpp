// The empty frame of the loop: 1,000 live components and 100 running routines, no window.
// Reports microseconds per frame and heap allocations per frame in the steady state.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace {

using namespace engine;

class Ticker : public Component {
 public:
  void Update() override { value += Time::deltaTime; }
  float value = 0;
};

Routine Forever(int kind) {
  while (true) {
    if (kind % 3 == 0) co_await NextFrame{};
    else if (kind % 3 == 1) co_await WaitForSeconds{0.1f};
    else co_await WaitForSecondsRealtime{0.25f};
  }
}

void BM_EmptyFrame(benchmark::State& state) {
  Loop::ResetForTests();
  for (int i = 0; i < 100; ++i) {
    auto* go = GameObject::Create("obj");
    for (int j = 0; j < 10; ++j) {
      auto* t = go->AddComponent<Ticker>();
      if (j == 0) t->StartCoroutine(Forever(i));
    }
  }
  for (int i = 0; i < 120; ++i) Loop::Frame(1.0 / 60.0);  // warm up: starts, first waits
  uint64_t allocs = AllocCount();
  int64_t frames = 0;
  for (auto _ : state) {
    Loop::Frame(1.0 / 60.0);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocCount() - allocs) / static_cast<double>(frames);
  state.counters["components"] = ObjectRegistry::LiveComponentCount();
  state.counters["routines"] = Routines::Count();
  Loop::ResetForTests();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
