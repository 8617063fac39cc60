// The game scene played by the automatic player (--scene game --autoplay), booted as the binary
// boots it, headless at 540 x 960 on the software renderer.
//   BM_GameplayFrame: a whole engine frame in steady play (the run being played: circling,
//     shots, flights, landings, coins, chunk streaming), beside a bare SDL loop that clears and
//     copies the same quads (every world sprite in view and one quad per live particle) and
//     presents; the two alternate frame by frame. Reports the median ms of both, their ratio
//     (goal <= 1.3) and heap allocations per steady-play frame (goal 0).
//   BM_SimulationFrames: frames per second of autoplay with drawing off (--no-draw), every frame
//     counted (play, screens, ads, replays). Goal >= 20,000.
//   build/test/bench/bench_gameplay
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/player.h"
#include "game/scenes/scenes.h"
#include "game/startup_hooks.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 600;

// Boots the process once, as main does for `--headless --scene game --autoplay --seed 3`.
bool Boot() {
  static bool booted = false;
  if (booted) return true;
  booted = true;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  char dir[] = "/tmp/orbitcat-bench-XXXXXX";
  if (!mkdtemp(dir) || !DataDir::Set(dir)) return false;
  PreferenceStore::Open(DataDir::File("prefs.db"));
  CommandLine::Set("--autoplay", "");
  CommandLine::Set("--seed", "3");
  CommandLine::Set("--remote-host", "http://127.0.0.1:9");
  CommandLine::Set("--geo-host", "http://127.0.0.1:9");
  Random::InitState(3);
  Loop::Configure({.headless = true});
  if (!Window::Open({.headless = true})) return false;
  game::InstallPlatform();
  game::RegisterScenes();
  game::RegisterStartupHooks();
  Loop::Boot(game::SceneIndex("game"));
  return true;
}

bool SteadyPlay() {
  auto* gc = FindObjectOfType<game::GameController>();
  return gc && gc->InGame && gc->rest_frames == 0 && gc->play_time > 1.0f && !Application::isPaused;
}

// The bare loop's frame: clear, the engine's quads as plain tinted copies, present.
struct BareFrame {
  struct Quad {
    SDL_Texture* texture;
    SDL_FRect dst;
  };
  std::vector<Quad> quads;
  std::vector<std::shared_ptr<Texture>> keep;  // the textures live while the quads do

  void Capture() {
    quads.clear();
    Camera* cam = Camera::main();
    if (!cam) return;
    auto toScreen = [&](Vector3 w) {
      Vector3 s = cam->WorldToScreenPoint(w);
      return Vector2{s.x, Window::height() - s.y};
    };
    for (SpriteRenderer* sr : FindObjectsOfType<SpriteRenderer>()) {
      if (!sr->enabled() || !sr->sprite || !sr->sprite->texture) continue;
      Bounds b = sr->bounds();
      Vector2 lo = toScreen(b.min()), hi = toScreen(b.max());
      SDL_FRect dst{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
      if (dst.x > Window::width() || dst.y > Window::height() || dst.x + dst.w < 0 || dst.y + dst.h < 0) continue;
      keep.push_back(sr->sprite->texture);
      quads.push_back({sr->sprite->texture->sdl(), dst});
    }
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
      if (!ps->texture) continue;
      keep.push_back(ps->texture);
      Vector2 c = toScreen(ps->transform().position());
      for (int i = 0; i < ps->particleCount(); ++i) quads.push_back({ps->texture->sdl(), {c.x + (i % 7) * 9.0f, c.y + (i % 5) * 9.0f, 8, 8}});
    }
  }
  void Draw() const {
    SDL_Renderer* r = Window::renderer();
    SDL_SetRenderDrawColor(r, 10, 12, 34, 255);
    SDL_RenderClear(r);
    for (const Quad& q : quads) {
      SDL_SetTextureColorMod(q.texture, 250, 250, 250);
      SDL_SetTextureAlphaMod(q.texture, 250);
      SDL_RenderCopyF(r, q.texture, nullptr, &q.dst);
    }
    SDL_RenderPresent(r);
  }
};

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_GameplayFrame(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("no window");
    return;
  }
  Loop::Configure({.headless = true, .draw = true});
  for (int i = 0; i < kWarmUpFrames; ++i) Loop::Frame(kFrame);
  BareFrame bare;
  std::vector<double> engineMs, bareMs;
  engineMs.reserve(1 << 16);
  bareMs.reserve(1 << 16);
  uint64_t steadyAllocs = 0;
  int64_t steadyFrames = 0, quads = 0, captures = 0;
  for (auto _ : state) {
    bool steady = SteadyPlay();
    uint64_t a0 = AllocCount();
    auto t0 = Clock::now();
    Loop::Frame(kFrame);
    auto t1 = Clock::now();
    uint64_t a1 = AllocCount();
    if (!steady || !SteadyPlay()) continue;  // a run ending or starting: not steady play
    steadyAllocs += a1 - a0;
    ++steadyFrames;
    engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (steadyFrames % 30 == 1) {
      bare.keep.clear();
      bare.Capture();
      quads += static_cast<int64_t>(bare.quads.size());
      ++captures;
    }
    auto b0 = Clock::now();
    bare.Draw();
    bareMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - b0).count());
  }
  double e = Median(engineMs), b = Median(bareMs);
  state.counters["engine_ms"] = e;
  state.counters["bare_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["allocs/frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : -1;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["quads"] = captures ? static_cast<double>(quads) / captures : 0;
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_SimulationFrames(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("no window");
    return;
  }
  Loop::Configure({.headless = true, .draw = false});
  int64_t frames = 0;
  auto t0 = Clock::now();
  for (auto _ : state) {
    Loop::Frame(kFrame);
    ++frames;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  state.counters["frames/s"] = seconds > 0 ? frames / seconds : 0;
}
BENCHMARK(BM_SimulationFrames)->Unit(benchmark::kMicrosecond)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
