// The game's scenes booted as the binary boots them, headless at 540 x 960 on the software
// renderer. The frame benchmarks set a whole engine frame beside a bare SDL loop that draws the
// same calls the engine sent for that frame (captured from the draw list right after it) the way
// a program without an engine would: a clear, every quad a plain copy (SDL_RenderCopyExF when
// turned or flipped), every mesh SDL_RenderGeometry, every fill a fill, then the present. They
// report the median ms of both, their ratio (goal <= 1.2), and heap allocations per steady frame
// counted in the whole process, SDL and the C library included (goal 0), with the bytes.
//   BM_GameplayFrame: steady play of the game scene under the automatic player (--scene game
//     --autoplay): circling, shots, flights, landings, coins, chunk streaming.
//   BM_GameplayFrameLongPlay: the same after 8,000 more frames of play, every cache full.
//   BM_MenuFrame: the main menu (--scene menu): the mascot's idle animation, the focus
//     reticle, the panel's labels and buttons over the world.
//   BM_MenuCanvasDraw, BM_MenuCanvasAsOneCopy: the menu's canvas drawn as it is (its labels,
//     icons and buttons), against the one blended full-output copy a cached canvas would cost.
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
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/player.h"
#include "game/scenes/scenes.h"
#include "game/startup_hooks.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 600;
constexpr int kLongPlayFrames = 8000;

// Boots the process once, as main does for `--headless --scene game --autoplay --seed 3`.
bool booted = false;

bool Boot(int firstScene) {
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
  Loop::Boot(firstScene);
  return true;
}

bool SteadyPlay() {
  auto* gc = FindObjectOfType<game::GameController>();
  return gc && gc->InGame && gc->rest_frames == 0 && gc->play_time > 1.0f && !Application::isPaused;
}

// Makes `scene` the active one (the process boots once; a later benchmark loads its scene).
bool EnterScene(int scene) {
  if (!Boot(scene)) return false;
  if (SceneManager::GetActiveScene().buildIndex == scene) return true;
  SceneManager::LoadScene(scene);
  for (int i = 0; i < 10 && SceneManager::GetActiveScene().buildIndex != scene; ++i) Loop::Frame(kFrame);
  return SceneManager::GetActiveScene().buildIndex == scene;
}

// The bare loop's frame: the calls the engine sent for its last frame, replayed with plain SDL
// as a program without an engine would draw them: a clear, each quad a copy (a turned or
// flipped one with SDL_RenderCopyExF), each mesh SDL_RenderGeometry, each fill a fill; then the
// present. Captured right after the engine's frame, so both draw the same picture.
struct BareFrame {
  std::vector<DrawList::Call> calls;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<std::pair<int, int>> meshAt;  // per call: first vertex and first index
  SDL_Color background{0, 0, 0, 255};

  BareFrame() {
    calls.reserve(4096);
    vertices.reserve(1 << 16);
    indices.reserve(1 << 16);
    meshAt.reserve(4096);
  }
  // False when the engine drew nothing this frame or a texture it drew was freed since.
  bool Capture() {
    calls.clear();
    vertices.clear();
    indices.clear();
    meshAt.clear();
    int n = DrawList::lastFrameCallCount();
    for (int i = 0; i < n; ++i) {
      DrawList::Call c = DrawList::lastFrameCall(i);
      meshAt.push_back({static_cast<int>(vertices.size()), static_cast<int>(indices.size())});
      if (c.kind == DrawList::CallKind::Geometry) {
        vertices.insert(vertices.end(), c.vertices, c.vertices + c.vertexCount);
        if (c.indices) indices.insert(indices.end(), c.indices, c.indices + c.indexCount);
      }
      if (c.kind == DrawList::CallKind::Clear) background = c.colour;
      else calls.push_back(c);
      if (c.kind == DrawList::CallKind::Clear) meshAt.pop_back();
    }
    return n > 0;
  }
  int quads() const {
    int q = 0;
    for (const DrawList::Call& c : calls) q += c.kind == DrawList::CallKind::Geometry ? (c.indexCount ? c.indexCount : c.vertexCount) / 6 : 1;
    return q;
  }
  void Draw() const {
    SDL_Renderer* r = Window::renderer();
    SDL_SetRenderDrawColor(r, background.r, background.g, background.b, 255);
    SDL_RenderClear(r);
    for (size_t i = 0; i < calls.size(); ++i) {
      const DrawList::Call& c = calls[i];
      if (c.tex) {
        SDL_SetTextureColorMod(c.tex, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(c.tex, c.colour.a);
        SDL_SetTextureBlendMode(c.tex, c.blend);
      } else {
        SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_SetRenderDrawBlendMode(r, c.blend);
      }
      const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
      const SDL_FRect* dst = c.hasDst ? &c.dst : nullptr;
      switch (c.kind) {
        case DrawList::CallKind::Clear: break;
        case DrawList::CallKind::Fill: SDL_RenderFillRect(r, src); break;
        case DrawList::CallKind::FillF: SDL_RenderFillRectF(r, dst); break;
        case DrawList::CallKind::Copy: SDL_RenderCopyF(r, c.tex, src, dst); break;
        case DrawList::CallKind::CopyEx:
          SDL_RenderCopyExF(r, c.tex, src, dst, c.angle, c.hasCenter ? &c.center : nullptr, c.flip);
          break;
        case DrawList::CallKind::Geometry:
          SDL_RenderGeometry(r, c.tex, vertices.data() + meshAt[i].first, c.vertexCount,
                             c.indexCount ? indices.data() + meshAt[i].second : nullptr, c.indexCount);
          break;
      }
    }
    SDL_RenderPresent(r);
  }
};

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Engine frames of a scene beside the bare loop drawing the same calls. The first third of the
// iterations runs the engine alone and counts its heap allocations (the bare loop's own SDL
// calls set SDL's blits up anew for the textures they share, which the engine's next frame
// would pay for); the rest alternate engine and bare frames, so both see the same machine load,
// and give the medians. `steady` says which frames count.
template <typename Steady>
void EngineVsBare(benchmark::State& state, int scene, int warmUpFrames, Steady steady) {
  if (!EnterScene(scene)) {
    state.SkipWithError("no window");
    return;
  }
  Loop::Configure({.headless = true, .draw = true});
  for (int i = 0; i < warmUpFrames; ++i) Loop::Frame(kFrame);
  BareFrame bare;
  std::vector<double> engineMs, bareMs;
  engineMs.reserve(1 << 16);
  bareMs.reserve(1 << 16);
  const int64_t countingIterations = state.max_iterations / 3;
  uint64_t steadyAllocs = 0, steadyBytes = 0;
  int64_t iteration = 0, countedFrames = 0, steadyFrames = 0, quads = 0, drawnFrames = 0;
  int64_t allocatingFrames = 0, clears0 = DrawList::clearsSkipped();
  long long drawn0 = DrawList::drawnFrames();
  for (auto _ : state) {
    const bool counting = iteration++ < countingIterations;
    bool wasSteady = steady();
    if (counting) AllocTraceBegin();
    uint64_t a0 = AllocCount(), b0 = AllocBytes();
    auto t0 = Clock::now();
    Loop::Frame(kFrame);
    auto t1 = Clock::now();
    uint64_t a1 = AllocCount(), b1 = AllocBytes();
    if (counting) AllocTraceEnd();
    const bool counts = wasSteady && steady();
    if (counting) AllocTraceCommit(counts);
    if (!counts) continue;  // a run ending or starting: not steady
    ++steadyFrames;
    if (counting) {
      steadyAllocs += a1 - a0;
      steadyBytes += b1 - b0;
      allocatingFrames += a1 != a0;
      ++countedFrames;
      continue;
    }
    engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (!bare.Capture()) continue;
    quads += bare.quads();
    ++drawnFrames;
    auto c0 = Clock::now();
    bare.Draw();
    bareMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c0).count());
  }
  double e = Median(engineMs), b = Median(bareMs);
  state.counters["engine_ms"] = e;
  state.counters["bare_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["allocs/frame"] = countedFrames ? static_cast<double>(steadyAllocs) / countedFrames : -1;
  state.counters["bytes/frame"] = countedFrames ? static_cast<double>(steadyBytes) / countedFrames : -1;
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["counted_frames"] = static_cast<double>(countedFrames);
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["engine_drawn"] = static_cast<double>(DrawList::drawnFrames() - drawn0);
  state.counters["clears_skipped"] = static_cast<double>(DrawList::clearsSkipped() - clears0);
  state.counters["quads"] = drawnFrames ? static_cast<double>(quads) / drawnFrames : 0;
  AllocTraceReport(scene == game::SceneIndex("game") ? "game scene" : "menu scene");
}

void BM_GameplayFrame(benchmark::State& state) {
  EngineVsBare(state, game::SceneIndex("game"), kWarmUpFrames, SteadyPlay);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);

// The same after a long session (the game goes on from the benchmark before): every cache full,
// sizes and tints coming and going.
void BM_GameplayFrameLongPlay(benchmark::State& state) {
  EngineVsBare(state, game::SceneIndex("game"), kLongPlayFrames, SteadyPlay);
}
BENCHMARK(BM_GameplayFrameLongPlay)->Unit(benchmark::kMillisecond)->Iterations(3000);

// The main menu, as the binary shows it with --scene menu: the mascot's idle animation, the
// focus reticle, the panel's labels and buttons over the world.
void BM_MenuFrame(benchmark::State& state) {
  constexpr int kMenu = game::SceneIndex("menu");
  EngineVsBare(state, kMenu, kWarmUpFrames,
               [] { return SceneManager::GetActiveScene().buildIndex == kMenu && !Application::isPaused; });
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(1500);

// What keeping the menu's canvas in a target texture would trade: its draw calls (rasterised)
// against one blended copy of an output-sized picture. The copy is cheaper, but it is not the
// same picture: drawn into a transparent target, SDL's blending stores each colour multiplied by
// its alpha, and the copy blends it again (BM_MenuCanvasAsOneCopy counts the pixels that come
// out different over a plain backdrop). So the engine draws canvases as they are.
Canvas* MenuCanvas() {
  if (!EnterScene(game::SceneIndex("menu"))) return nullptr;
  for (int i = 0; i < 60; ++i) Loop::Frame(kFrame);
  Canvas* biggest = nullptr;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->isRootCanvas() && c->isActiveAndEnabled() && (!biggest || c->sortingOrder() < biggest->sortingOrder()))
      biggest = c;
  return biggest;
}

void BM_MenuCanvasDraw(benchmark::State& state) {
  Canvas* canvas = MenuCanvas();
  if (!canvas) {
    state.SkipWithError("no menu canvas");
    return;
  }
  SDL_Renderer* r = Window::renderer();
  for (auto _ : state) {
    canvas->Draw(r);  // outside the draw stage the calls go straight to SDL
    SDL_RenderFlush(r);
  }
}
BENCHMARK(BM_MenuCanvasDraw)->Unit(benchmark::kMicrosecond);

void BM_MenuCanvasAsOneCopy(benchmark::State& state) {
  Canvas* canvas = MenuCanvas();
  SDL_Renderer* r = Window::renderer();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_Texture* cached = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!canvas || !cached) {
    state.SkipWithError("no menu canvas or target");
    return;
  }
  SDL_SetRenderTarget(r, cached);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  canvas->Draw(r);
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetTextureBlendMode(cached, SDL_BLENDMODE_BLEND);
  auto over = [&](auto draw) {
    SDL_SetRenderDrawColor(r, 60, 70, 120, 255);
    SDL_RenderClear(r);
    draw();
    std::vector<Uint32> px(static_cast<size_t>(w) * h);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
  };
  std::vector<Uint32> direct = over([&] { canvas->Draw(r); });
  std::vector<Uint32> composed = over([&] { SDL_RenderCopy(r, cached, nullptr, nullptr); });
  int differing = 0;
  for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != composed[i];
  state.counters["differing_px"] = differing;
  for (auto _ : state) {
    SDL_RenderCopy(r, cached, nullptr, nullptr);
    SDL_RenderFlush(r);
  }
  SDL_DestroyTexture(cached);
}
BENCHMARK(BM_MenuCanvasAsOneCopy)->Unit(benchmark::kMicrosecond);

void BM_SimulationFrames(benchmark::State& state) {
  if (!EnterScene(game::SceneIndex("game"))) {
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (booted) Loop::Shutdown();  // the scenes and long-lived objects go while the engine still runs
  return 0;
}
