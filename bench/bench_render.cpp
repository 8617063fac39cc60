// One world frame at 540 x 960 with the software renderer: 200 sprites, 500 particles and a
// gradient line, drawn by the engine (a whole Loop::Frame: update, draw, present), beside a bare
// SDL loop that clears, copies the same 200 textured quads and presents. The two alternate frame
// by frame so both see the same machine load. Reports the median ms per frame of both, their
// ratio (goal <= 1.3) and heap allocations per engine frame (goal 0).
//   build-rel/bench/bench_render
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr int kSprites = 200;
constexpr int kParticles = 500;
constexpr float kHalfHeight = 4.8f;    // 100 pixels per unit on 540 x 960
constexpr float kSpriteSize = 0.6f;    // world units: 60 x 60 pixel quads
constexpr int kWarmUpFrames = 120;

std::shared_ptr<Texture> QuadTexture() {
  if (auto t = Texture::Load("sprites/planet_3.png")) return t;
  return Texture::White();
}

// The same quad layout for both: a grid over the view.
Vector2 SpritePos(int i) {
  int cols = 10, row = i / cols, col = i % cols;
  return {-2.4f + col * 0.53f, -4.5f + row * 0.47f};
}

bool OpenWindow() { return Window::Open({.headless = true}); }

void BuildWorld() {
  Loop::ResetForTests();
  Renderer::Install();
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0, -10});
  camGo->AddComponent<Camera>()->orthographicSize = kHalfHeight;

  auto tex = QuadTexture();
  auto sprite = Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f},
                               tex->width() / kSpriteSize);
  for (int i = 0; i < kSprites; ++i) {
    auto* go = GameObject::Create("Sprite");
    go->transform().set_position(SpritePos(i));
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = i % 3;
  }

  auto* field = GameObject::Create("Field")->AddComponent<ParticleSystem>();
  auto dot = Texture::Load("sprites/particle_dot.png");
  field->texture = dot ? dot : Texture::White();
  field->main.maxParticles = kParticles;
  field->main.startLifetime = {60, 60};
  field->main.startSpeed = {0.01f, 0.05f};
  field->main.startSize = {0.08f, 0.16f};
  field->shape.kind = ParticleShapeKind::Box;
  field->shape.boxSize = {5.4f, 9.6f};
  field->shape.randomDirection = true;
  field->emission.rateOverTime = 10000;  // fills the pool within the warm-up
  field->colorOverLifetime.enabled = true;
  field->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{0.5f, 0}, {1, 1}});
  field->sortingOrder = 5;

  auto* line = GameObject::Create("Guide")->AddComponent<LineRenderer>();
  line->colorGradient.SetKeys({{Color::white(), 0}, {{1, 0.8f, 0.3f, 1}, 0.5f}, {{1, 0.4f, 0.2f, 1}, 1}},
                              {{1, 0}, {0, 1}});
  line->startWidth = line->endWidth = 0.06f;
  const Vector3 pts[] = {{-1.5f, -2, 0.125f}, {1.5f, 3, 0.125f}};
  line->SetPositions(pts, 2);
  line->sortingOrder = 6;

  for (int i = 0; i < kWarmUpFrames; ++i) Loop::Frame(1.0 / 60.0);
}

// The bare loop's frame: clear, the same 200 quads, present.
struct BareFrame {
  SDL_Renderer* r = nullptr;
  SDL_Texture* t = nullptr;
  std::vector<SDL_FRect> dst;
  void Draw() const {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const SDL_FRect& d : dst) {
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_RenderCopyF(r, t, nullptr, &d);
    }
    SDL_RenderPresent(r);
  }
};

BareFrame MakeBare(const std::shared_ptr<Texture>& tex) {
  BareFrame b;
  b.r = Window::renderer();
  b.t = tex->sdl();
  for (int i = 0; i < kSprites; ++i) {
    Vector2 p = SpritePos(i);
    float px = 270 + p.x * 100, py = 480 - p.y * 100, s = kSpriteSize * 100;
    b.dst.push_back({px - s / 2, py - s / 2, s, s});
  }
  return b;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Engine and bare frames alternate, so both see the same machine load; medians of each.
void BM_EngineVsBareFrame(benchmark::State& state) {
  if (!OpenWindow()) {
    state.SkipWithError("no window");
    return;
  }
  BuildWorld();
  auto tex = QuadTexture();
  BareFrame bare = MakeBare(tex);
  auto* ps = FindObjectOfType<ParticleSystem>();
  int particles = ps ? ps->particleCount() : 0;
  std::vector<double> engineMs, bareMs;
  engineMs.reserve(1 << 16);
  bareMs.reserve(1 << 16);
  uint64_t engineAllocs = 0, bareAllocs = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    uint64_t a0 = AllocCount();
    auto t0 = Clock::now();
    Loop::Frame(1.0 / 60.0);
    auto t1 = Clock::now();
    uint64_t a1 = AllocCount();
    bare.Draw();
    auto t2 = Clock::now();
    engineAllocs += a1 - a0;
    bareAllocs += AllocCount() - a1;
    if (engineMs.size() < engineMs.capacity()) {
      engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      bareMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }
  double frames = static_cast<double>(state.iterations());
  double e = Median(engineMs), b = Median(bareMs);
  state.counters["engine_ms"] = e;
  state.counters["bare_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["allocs/frame"] = static_cast<double>(engineAllocs) / frames;
  state.counters["bare_allocs"] = static_cast<double>(bareAllocs) / frames;
  state.counters["particles"] = particles;
  state.counters["drawables"] = Renderer::registeredCount();
  Loop::ResetForTests();
}
BENCHMARK(BM_EngineVsBareFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
