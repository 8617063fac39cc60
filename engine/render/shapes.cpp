/*
 * Fills a rounded rectangle with a vertical gradient, as a fan of triangles from the centre to
 * points along the four corner arcs. Each vertex takes its colour from its height, and blending
 * across the triangles fills in the rest.
 */
#include "engine/render/draw_list.h"
#include "engine/render/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace engine {
namespace {

constexpr int kCornerSegments = 10;  // triangles per rounded corner
constexpr int kVertices = 4 * (kCornerSegments + 1) + 1;
// One triangle per rim point: 44 in all, 40 in the corners and 4 along the straight edges.
constexpr int kTriangles = kVertices - 1;

SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Rounds to nearest, so halfway from 0 to 255 gives 128.
  auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace

void FillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, SDL_Color top, SDL_Color bottom) {
  if (!r || rect.w <= 0 || rect.h <= 0) return;
  // All calls share and refill this buffer, so they must not overlap on different threads. The
  // indices do not depend on the rectangle and are built once.
  static std::array<SDL_Vertex, kVertices> v;
  static std::array<int, kTriangles * 3> idx = [] {
    std::array<int, kTriangles * 3> out{};
    for (int i = 1; i <= kTriangles; ++i) {
      out[(i - 1) * 3] = 0;
      out[(i - 1) * 3 + 1] = i;
      // The last triangle returns to the first rim point and closes the outline.
      out[(i - 1) * 3 + 2] = i == kTriangles ? 1 : i + 1;
    }
    return out;
  }();
  // A 100 x 40 rectangle limits the radius to 20, which keeps corner arcs from overlapping.
  radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
  auto colourAt = [&](float y) { return Mix(top, bottom, (y - rect.y) / rect.h); };
  const float mx = rect.x + rect.w / 2, my = rect.y + rect.h / 2;
  v[0] = {{mx, my}, colourAt(my), {0, 0}};
  // Corner centres clockwise from the top right, with their start angles.
  const float cx[4] = {rect.x + rect.w - radius, rect.x + rect.w - radius, rect.x + radius, rect.x + radius};
  const float cy[4] = {rect.y + radius, rect.y + rect.h - radius, rect.y + rect.h - radius, rect.y + radius};
  const float start[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  int n = 1;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= kCornerSegments; ++i) {
      float a = (start[k] + 90.0f * i / kCornerSegments) * kDeg2Rad;
      float x = cx[k] + radius * std::cos(a), y = cy[k] + radius * std::sin(a);
      v[n++] = {{x, y}, colourAt(y), {0, 0}};
    }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  DrawList::Geometry(r, nullptr, v.data(), kVertices, idx.data(), static_cast<int>(idx.size()));
}

}  // namespace engine
