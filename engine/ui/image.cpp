/*
 * Turns an image's fill settings into an outline and draws it with the sprite's texture or a plain
 * colour. FillPolygon produces the points in normalised coordinates, and Draw picks the cheapest
 * route for them: one fill or copy for upright rectangles, otherwise a triangle fan. Prepare runs
 * the same outline test so that it uploads just the textures that Draw would need.
 */
#include "engine/ui/image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Where the ray from the centre at `degrees` leaves the unit rectangle (normalised coordinates).
Vector2 Edge(float degrees) {
  // Dividing by the larger component pushes the unit direction out to the border of the square: 0
  // degrees gives (1, 0.5) and 45 degrees gives the corner (1, 1).
  float rad = degrees * kDeg2Rad;
  float dx = std::cos(rad), dy = std::sin(rad);
  float m = std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

}  // namespace

// A radial outline needs at most 7 points: the centre, the start, four corners and the end.
// Rectangles put opposite corners in out[0] and out[2], which Draw relies on.
int Image::FillPolygon(Vector2 out[8]) const {
  float amount = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0) return 0;
  if (amount >= 1 || type == ImageType::Simple) {
    out[0] = {0, 0}, out[1] = {1, 0}, out[2] = {1, 1}, out[3] = {0, 1};
    return 4;
  }
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      // With amount 0.25, origin 1 covers x from 0.75 to 1 and any other origin covers 0 to 0.25.
      float x0 = fillOrigin == 1 ? 1 - amount : 0, x1 = fillOrigin == 1 ? 1 : amount;
      out[0] = {x0, 0}, out[1] = {x1, 0}, out[2] = {x1, 1}, out[3] = {x0, 1};
      return 4;
    }
    case FillMethod::Vertical: {
      float y0 = fillOrigin == 1 ? 1 - amount : 0, y1 = fillOrigin == 1 ? 1 : amount;
      out[0] = {0, y0}, out[1] = {1, y0}, out[2] = {1, y1}, out[3] = {0, y1};
      return 4;
    }
    case FillMethod::Radial360: break;
  }
  static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
  float dir = fillClockwise ? -1.0f : 1.0f;  // y points up: clockwise on screen is a falling angle
  float sweep = amount * 360.0f;
  int n = 0;
  out[n++] = {0.5f, 0.5f};
  out[n++] = Edge(start);
  // The rectangle's corners passed on the way (a fan must bend there).
  float passed[4];
  int corners = 0;
  for (int k = 0; k < 4; ++k) {
    float corner = 45.0f + 90.0f * static_cast<float>(k);
    // Degrees swept from the start until this corner. Adding 720 keeps the fmod argument positive
    // in both directions, as the difference stays within 405 either way.
    float along = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
    if (along > 0 && along < sweep) passed[corners++] = along;
  }
  // Corners are found in a fixed angular order, but the fan needs them in sweep order. A clockwise
  // quarter from the bottom starts at -90, passes only the corner 45 degrees on, at the bottom
  // left, and ends at the middle of the left side.
  std::sort(passed, passed + corners);
  for (int k = 0; k < corners; ++k) out[n++] = Edge(start + dir * passed[k]);
  out[n++] = Edge(start + dir * sweep);
  return n;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->set_sizeDelta({sprite->rect.width, sprite->rect.height});
}

void Image::Prepare(const UiDrawContext&) {
  Vector2 pts[8];
  if (!sprite || !sprite->texture || FillPolygon(pts) < 3) return;  // Draw would not upload it either
  // Asking decoded() first keeps sdl() from having to wait for pixels.
  if (sprite->texture->decoded()) sprite->texture->sdl();
}

void Image::Draw(const UiDrawContext& ctx, float groupAlpha) {
  Vector2 pts[8];
  int n = FillPolygon(pts);
  if (n < 3) return;
  SDL_Texture* tex = nullptr;
  Rect uv{0, 0, 1, 1};
  Color c = DrawColor(groupAlpha);
  bool plain = !(sprite && sprite->texture && sprite->texture->sdl());
  // Four points alone do not prove a rectangle: a quarter radial fill also has four, namely the
  // centre, two edge points and one corner.
  bool rectangular = n == 4 && !(type == ImageType::Filled && fillMethod == FillMethod::Radial360 && fillAmount < 1);
  if (plain && rectangular && DrawAxisAligned(ctx, nullptr, nullptr, pts[0], pts[2], c)) return;
  if (!plain) {
    const Texture& t = *sprite->texture;
    tex = t.sdl();
    float w = static_cast<float>(std::max(1, t.width())), h = static_cast<float>(std::max(1, t.height()));
    uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w, sprite->rect.height / h};
  } else if (auto white = Texture::White()) {
    tex = white->sdl();
  }
  // Rectangular shapes (simple, horizontal and vertical fills) go as one blit when upright.
  if (rectangular && !plain && tex) {
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    Vector2 n0 = pts[0], n1 = pts[2];
    float u0 = uv.x + uv.width * n0.x, u1 = uv.x + uv.width * n1.x;
    // Texture v runs downwards while the outline's y runs up. A vertical fill of 0.25 from the
    // bottom gives v from 0.75 to 1, the lowest quarter of the sprite.
    float v0 = uv.y + uv.height * (1 - n1.y), v1 = uv.y + uv.height * (1 - n0.y);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    // A source that rounds to zero pixels, or a turned rectangle, falls through to the fan.
    if (src.w > 0 && src.h > 0 && DrawAxisAligned(ctx, tex, &src, n0, n1, c)) return;
  }
  DrawFan(ctx, tex, uv, pts, n, c);
}

}  // namespace engine
