// Latency of one preference write as the game does it: one SetInt, then Save (one transaction
// in the WAL, no fsync). Targets: about 50 us typical, and no save over 4 ms in 10,000 (the WAL
// checkpoints run on the store's own thread).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/preference_store.h"

namespace {

void BM_SetIntAndSave(benchmark::State& state) {
  char tmpl[] = "/tmp/orbitcat-bench-prefs-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temp dir");
    return;
  }
  const std::string dir = tmpl;
  if (!engine::PreferenceStore::Open(dir + "/prefs.db")) {
    state.SkipWithError("store did not open");
    return;
  }
  // A store of the game's size: a few dozen keys besides the one written.
  for (int i = 0; i < 40; ++i) engine::PreferenceStore::SetInt("key_" + std::to_string(i), i);
  engine::PreferenceStore::SetString("save_data", std::string(200, 's'));
  engine::PreferenceStore::Save();

  // Each write is timed too, for the tail: a stall (a checkpoint, an fsync) shows in p99 and max.
  std::vector<double> us;
  us.reserve(1 << 16);
  int value = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::PreferenceStore::SetInt("session_per_day", ++value);
    engine::PreferenceStore::Save();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
  }
  engine::PreferenceStore::Close();
  std::filesystem::remove_all(dir);
}
// The "max" row gives each counter's largest value over the repetitions: max_us there is the
// slowest of all 50,000 saves.
BENCHMARK(BM_SetIntAndSave)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10000)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
