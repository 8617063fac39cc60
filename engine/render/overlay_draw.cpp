/*
 * Paints a cover over the whole output, either a flat fill or a ring of triangles that leaves a
 * round hole. The overloads taking a material read progress, colour and centre from it and pass
 * them to the plain-value overloads, which do the drawing. A material without these properties
 * falls back to progress -0.1, which clamps to 0 and draws nothing.
 */
#include "engine/render/draw_list.h"
#include "engine/render/overlay_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Segments of the iris circle.
constexpr int kIrisSegments = 96;

// The id is looked up on the first call and kept, so later frames skip the lookup by name.
int ProgressId() {
  static const int id = Shader::PropertyToID("_Progress");
  return id;
}
int ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int OffsetId() {
  static const int id = Shader::PropertyToID("_Offset");
  return id;
}

}  // namespace

void DrawFadeOverlay(SDL_Renderer* r, float progress, Color color) {
  if (!r) return;
  float k = Mathf::Clamp01(progress);
  SDL_Color c = ToSdlColor(color.WithAlpha(color.a * k));
  // Alpha is rounded to 8 bits here: an opaque colour at progress 0.5 gives 128, and a product
  // below about 0.002 gives 0 and ends the draw.
  if (c.a == 0) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  DrawList::FillRect(r, nullptr);
}

float IrisRadiusPixels(float progress, Vector2 vc, int w, int h) {
  // Viewport y runs up and pixel y runs down, hence the flip.
  float cx = vc.x * w, cy = (1 - vc.y) * h;
  float far = 0;
  for (float x : {0.0f, static_cast<float>(w)})
    for (float y : {0.0f, static_cast<float>(h)}) far = std::max(far, std::hypot(x - cx, y - cy));
  // For a 600 x 800 output with the centre at (0.5, 0.5) the farthest corner is 500 pixels away,
  // so progress 0.25 leaves a radius of 375.
  return far * (1.0f - Mathf::Clamp01(progress));
}

void DrawIrisOverlay(SDL_Renderer* r, float progress, Color color, Vector2 vc) {
  if (!r || color.a <= 0) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  float k = Mathf::Clamp01(progress);
  if (k <= 0) return;
  // The hole is closed, so one filled rectangle replaces the ring.
  if (k >= 1) {
    DrawFadeOverlay(r, 1.0f, color);
    return;
  }
  float cx = vc.x * w, cy = (1 - vc.y) * h;
  float inner = IrisRadiusPixels(progress, vc, w, h);
  // The outer rim lies beyond every corner: the ring covers the whole output outside the hole.
  float outer = IrisRadiusPixels(0, vc, w, h) + 2.0f;
  SDL_Color c = ToSdlColor(color);
  // Even entries lie on the hole, odd ones on the outer rim. The extra pair repeats the first
  // angle, so the last segment closes the ring without wrapping its indices.
  SDL_Vertex v[2 * (kIrisSegments + 1)];
  int idx[6 * kIrisSegments];
  for (int i = 0; i <= kIrisSegments; ++i) {
    float a = 2 * kPi * i / kIrisSegments;
    float cs = std::cos(a), sn = std::sin(a);
    v[2 * i] = {{cx + inner * cs, cy + inner * sn}, c, {0, 0}};
    v[2 * i + 1] = {{cx + outer * cs, cy + outer * sn}, c, {0, 0}};
  }
  for (int i = 0; i < kIrisSegments; ++i) {
    int b = 2 * i;
    int* t = idx + 6 * i;
    // Two triangles per segment share the diagonal from b to b + 3; segment 1 gives 2, 3, 5 and 2,
    // 5, 4.
    t[0] = b, t[1] = b + 1, t[2] = b + 3, t[3] = b, t[4] = b + 3, t[5] = b + 2;
  }
  Renderer::DrawTriangles(r, nullptr, v, 2 * (kIrisSegments + 1), idx, 6 * kIrisSegments);
}

void DrawFadeOverlay(SDL_Renderer* r, const Material& m) {
  DrawFadeOverlay(r, m.GetFloat(ProgressId(), -0.1f), m.GetColor(ColorId(), Color::black()));
}

void DrawIrisOverlay(SDL_Renderer* r, const Material& m) {
  Vector4 o = m.GetVector(OffsetId(), {0.5f, 0.5f, 0, 0});
  DrawIrisOverlay(r, m.GetFloat(ProgressId(), -0.1f), m.GetColor(ColorId(), Color::black()), {o.x, o.y});
}

void DrawOverlay(SDL_Renderer* r, const Material& m) {
  if (!m.shader()) return;
  const std::string& name = m.shader()->name();
  if (name == "Fader") DrawFadeOverlay(r, m);
  else if (name == "Circle") DrawIrisOverlay(r, m);
}

}  // namespace engine
