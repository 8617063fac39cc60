/*
 * Keeps the list of registered drawables and runs the draw stage. Install hooks DrawFrame into the
 * loop; DrawFrame clears the output, lets DrawWorld sort and draw the world through the main
 * camera, and then runs the screen layers. All of it works on one shared State, which drawables
 * enter and leave by registering.
 */
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <vector>

#include "engine/core/loop.h"
#include "engine/core/transform.h"
#include "engine/core/window.h"
#include "engine/render/camera.h"
#include "engine/render/screen_layers.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Drawables before the draw list first grows.
constexpr size_t kDrawReserve = 1024;

// The sort keys are copied once per frame, so comparisons need no virtual calls.
struct Entry {
  int order;
  float depth;
  uint64_t seq;
  Drawable* d;
};

struct State {
  std::vector<Drawable*> drawables;
  std::vector<Entry> frame;  // reused every frame
  uint64_t nextSeq = 1;
  int lastDrawn = 0;
  State() {
    drawables.reserve(kDrawReserve);
    frame.reserve(kDrawReserve);
  }
};

// The state is never freed, so a drawable destroyed during program exit can still unregister.
State& S() {
  static State* s = new State();
  return *s;
}

}  // namespace

float WorldRenderer::drawDepth() const { return transform().position().z; }

void Drawable::RegisterDrawable() {
  if (registered_) return;
  registered_ = true;
  // Each registration takes a fresh number, so a drawable switched off and on again draws after
  // its equals.
  drawSeq_ = S().nextSeq++;
  S().drawables.push_back(this);
}

void Drawable::UnregisterDrawable() {
  if (!registered_) return;
  registered_ = false;
  std::erase(S().drawables, this);
}

void Renderer::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  DrawList::Install();
  Loop::hooks().draw.push_back(DrawFrame);
}

DrawContext Renderer::ContextFor(SDL_Renderer* r, const Camera& camera) {
  DrawContext ctx;
  ctx.renderer = r;
  int w = camera.pixelWidth(), h = camera.pixelHeight();
  // The real output size wins over the camera's own when there is a renderer.
  if (r) SDL_GetRendererOutputSize(r, &w, &h);
  Vector3 p = camera.transform().position();
  ctx.cameraPos = {p.x, p.y};
  // The floor prevents a division by zero below. With size 5 and a height of 960, one unit is 96
  // pixels.
  float half = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  ctx.pixelsPerUnit = h / (2.0f * half);
  ctx.halfWidth = w * 0.5f;
  ctx.halfHeight = h * 0.5f;
  float halfW = ctx.halfWidth / ctx.pixelsPerUnit;
  ctx.view = {p.x - halfW, p.y - half, 2 * halfW, 2 * half};
  return ctx;
}

void Renderer::DrawWorld(SDL_Renderer* r, const Camera& camera) {
  auto& s = S();
  DrawContext ctx = ContextFor(r, camera);
  s.frame.clear();
  // Drawing runs over this copy, so a drawable registered during a Draw call does not disturb the
  // loop and first appears in the next pass.
  for (Drawable* d : s.drawables) s.frame.push_back({d->drawOrder(), d->drawDepth(), d->drawSeq_, d});
  std::sort(s.frame.begin(), s.frame.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    // The sort is not stable by itself; the unique number fixes the order of equals, so they do
    // not swap between frames.
    return a.seq < b.seq;
  });
  for (const Entry& e : s.frame) e.d->Draw(ctx);
  s.lastDrawn = static_cast<int>(s.frame.size());
}

void Renderer::DrawFrame() {
  SDL_Renderer* r = Window::renderer();
  if (!r) return;
  Camera* cam = Camera::main();
  // Without a main camera the output is cleared to black and only the screen layers are drawn.
  SDL_Color bg = ToSdlColor(cam ? cam->backgroundColor : Color::black());
  SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  DrawList::Clear(r);
  if (cam) DrawWorld(r, *cam);
  ScreenLayers::DrawAll(r);
}

int Renderer::registeredCount() { return static_cast<int>(S().drawables.size()); }
int Renderer::lastDrawnCount() { return S().lastDrawn; }

void Renderer::DrawTriangles(SDL_Renderer* r, const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, SDL_BlendMode blend) {
  if (!r || vertexCount <= 0) return;
  SDL_Texture* tex = texture ? texture->sdl() : nullptr;
  if (tex) {
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  } else {
    // Without a texture SDL takes the blend mode from the renderer.
    SDL_SetRenderDrawBlendMode(r, blend);
  }
  DrawList::Geometry(r, tex, vertices, vertexCount, indices, indexCount);
  // Puts the default back, so an additive draw does not leak into later uses of the texture.
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
