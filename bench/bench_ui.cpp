// A menu frame: one canvas with 40 UI elements (30 images, 10 text labels, 14 of the images
// buttons) under a scaled canvas, and 20 endless tweens (fades, scales, moves, rotations, colour,
// fill, one looping sequence) with the event system running. Measured in microseconds per frame
// and heap allocations per frame (every allocation in the process). Goal: 0 allocations per frame
// once the text textures are cached.
//   BM_MenuFrame: the whole loop frame (update, tweens, clear, draw, present) on the software renderer.
//   BM_UiDraw: drawing the canvas only (queued and rasterised, no clear or present).
//   BM_UiDrawCpu: the same with the pixels clipped away: the UI's own cost without rasterising.   BM_TweenUpdate: the tween stage only.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>

#include "alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/render/screen_layers.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_tweens.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

struct Menu {
  Canvas* canvas = nullptr;
  int texts = 0, images = 0, buttons = 0, tweens = 0;
};

Menu& BuildMenu() {
  static Menu m;
  if (m.canvas) return m;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  LoopDef def;
  def.headless = true;
  Loop::Configure(def);
  Window::Open({.headless = true});
  Input::Install();
  Tweens::Install();
  Loop::hooks().draw.push_back([] {
    SDL_Renderer* r = Window::renderer();
    SDL_SetRenderDrawColor(r, 18, 22, 48, 255);
    SDL_RenderClear(r);
    ScreenLayers::DrawAll(r);
  });

  Ui::CreateEventSystem();
  m.canvas = Ui::CreateCanvas("Menu", 10);
  Transform& root = m.canvas->transform();
  Ui::CreateImage("Background", root, {.stretch = true}, {.color = Color{0.1f, 0.12f, 0.3f, 1}});
  Image* panel = Ui::CreateImage("Panel", root, {.size = {960, 1500}}, {.sprite = "ui/panel.png"});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  m.images = 2;
  Text* title = Ui::CreateText("Title", panel->transform(), {.anchor = {0.5f, 1}, .position = {0, -120}, .size = {800, 140}},
                               {.text = "ORBIT CAT", .fontSize = 96});
  m.texts = 1;
  Button* buttons[14];
  for (int i = 0; i < 14; ++i) {
    float x = (i % 2) ? 220.0f : -220.0f, y = 480.0f - 130.0f * static_cast<float>(i / 2);
    buttons[i] = Ui::CreateButton("Button" + std::to_string(i), panel->transform(), {.position = {x, y}, .size = {400, 110}}, {});
    ++m.buttons;
    ++m.images;
  }
  for (int i = 0; i < 9; ++i)  // labels on nine of the buttons
    Ui::CreateText("Label", buttons[i]->transform(), {.stretch = true}, {.text = "BUTTON " + std::to_string(i), .fontSize = 48}), ++m.texts;
  Image* icons[14];
  for (int i = 0; i < 14; ++i) {
    icons[i] = Ui::CreateImage("Icon" + std::to_string(i), panel->transform(),
                               {.position = {-380.0f + 58.0f * static_cast<float>(i), -640}, .size = {50, 50}},
                               {.sprite = "ui/fish_icon.png"});
    ++m.images;
  }
  icons[13]->type = ImageType::Filled;

  // 20 endless tweens on real time, as a menu's idle animations would be.
  auto loop = [&](Tween t) { t.SetLoops(-1, LoopType::Restart).SetUpdate(true); ++m.tweens; };
  loop(UiTween::Fade(*group, 0.9f, 2.0f));
  loop(Tween::Scale(title->transform(), 1.1f, 0.8f));
  for (int i = 0; i < 5; ++i) loop(Tween::Scale(icons[i]->transform(), 1.2f, 0.5f + 0.1f * static_cast<float>(i)));
  for (int i = 5; i < 9; ++i) loop(Tween::LocalRotate(icons[i]->transform(), 360, 2.0f, RotateMode::FullTurns));
  for (int i = 9; i < 12; ++i) loop(UiTween::Fade(*icons[i], 0.3f, 1.0f));
  loop(UiTween::Fill(*icons[13], 0.0f, 3.0f));
  for (int i = 0; i < 4; ++i)
    loop(UiTween::AnchorMove(static_cast<RectTransform&>(buttons[9 + i]->transform()),
                             static_cast<RectTransform&>(buttons[9 + i]->transform()).anchoredPosition() + Vector2{0, 8}, 0.7f));
  Sequence seq = Sequence::Create();
  seq.Append(UiTween::ColorTo(*buttons[0]->targetGraphic, Color{1, 0.8f, 0.5f, 1}, 0.5f));
  seq.Append(UiTween::ColorTo(*buttons[0]->targetGraphic, Color::white(), 0.5f));
  loop(seq);
  EventSystem::current()->SetSelectedGameObject(&buttons[0]->gameObject());
  for (int i = 0; i < 10; ++i) Loop::Frame(kFrame);  // textures rendered, pools warm
  return m;
}

void Report(benchmark::State& state, long long allocs, const Menu& m) {
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["elements"] = m.texts + m.images;
  state.counters["texts"] = m.texts;
  state.counters["tweens"] = m.tweens;
}

void BM_MenuFrame(benchmark::State& state) {
  Menu& m = BuildMenu();
  long long before = static_cast<long long>(AllocCount());
  for (auto _ : state) Loop::Frame(kFrame);
  Report(state, static_cast<long long>(AllocCount()) - before, m);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_UiDraw(benchmark::State& state) {
  Menu& m = BuildMenu();
  SDL_Renderer* r = Window::renderer();
  long long before = static_cast<long long>(AllocCount());
  for (auto _ : state) {
    m.canvas->Draw(r);
    SDL_RenderFlush(r);  // rasterise now: the software renderer queues until a flush
  }
  Report(state, static_cast<long long>(AllocCount()) - before, m);
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMicrosecond);

// The UI's own share of a draw: the same canvas with every pixel clipped away, so what remains is
// the walk of the tree, the layout, the text cache checks and the submission of the draw calls.
void BM_UiDrawCpu(benchmark::State& state) {
  Menu& m = BuildMenu();
  SDL_Renderer* r = Window::renderer();
  SDL_Rect onePixel{0, 0, 1, 1};
  SDL_RenderSetClipRect(r, &onePixel);
  long long before = static_cast<long long>(AllocCount());
  for (auto _ : state) {
    m.canvas->Draw(r);
    SDL_RenderFlush(r);
  }
  Report(state, static_cast<long long>(AllocCount()) - before, m);
  SDL_RenderSetClipRect(r, nullptr);
}
BENCHMARK(BM_UiDrawCpu)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate(benchmark::State& state) {
  Menu& m = BuildMenu();
  long long before = static_cast<long long>(AllocCount());
  for (auto _ : state) Tweens::Update();
  Report(state, static_cast<long long>(AllocCount()) - before, m);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
