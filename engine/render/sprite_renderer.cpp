/*
 * Works out a sprite's world box and draws it as one textured copy in output pixels. Drawing first
 * tests that box against the view, then turns position, scale and pivot into a pixel rectangle, a
 * turning point and mirror flags for the draw list. Tint and alpha are state on the texture, so
 * they are set anew before each copy.
 */
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {


Bounds SpriteRenderer::bounds() const {
  const Transform& t = transform();
  Vector3 p = t.position();
  if (!sprite) return {p, {}};
  Vector2 size = sprite->worldSize();
  // The four corners of the sprite rectangle around its pivot, through the object's matrix.
  const Affine2D& m = t.localToWorldMatrix();
  // The pivot is a fraction of the size: with pivot.x 0.25 and width 4, x runs from -1 to 3.
  float x0 = -sprite->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite->pivot.y * size.y, y1 = y0 + size.y;
  Vector2 corners[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
  // The box is axis-aligned, so turning widens it: a 2 x 2 sprite turned 45 degrees has half
  // extents of about 1.41.
  Vector2 lo = corners[0], hi = corners[0];
  for (auto& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  Vector2 c = (lo + hi) * 0.5f;
  return {{c.x, c.y, p.z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

void SpriteRenderer::Draw(const DrawContext& ctx) {
  if (!sprite || !sprite->texture || color.a <= 0) return;
  Bounds b = bounds();
  if (!ctx.Visible(b.center, b.extents)) return;
  SDL_Texture* tex = sprite->texture->sdl();
  if (!tex) return;

  const Transform& t = transform();
  Vector3 s = t.lossyScale();
  Vector2 size = sprite->worldSize();
  // The size drops the scale's sign, which returns below as a flip.
  float wpx = std::fabs(size.x * s.x) * ctx.pixelsPerUnit;
  float hpx = std::fabs(size.y * s.y) * ctx.pixelsPerUnit;
  if (wpx < 0.01f || hpx < 0.01f) return;
  SDL_FPoint pivotPx = ctx.ToPixels(t.position());
  // Pivot inside the destination rectangle (SDL's y runs down).
  float px = sprite->pivot.x * wpx, py = (1.0f - sprite->pivot.y) * hpx;
  SDL_FRect dst{pivotPx.x - px, pivotPx.y - py, wpx, hpx};
  SDL_FPoint center{px, py};
  int flip = SDL_FLIP_NONE;
  // A negative scale and flipX cancel out.
  if (flipX != (s.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY != (s.y < 0)) flip |= SDL_FLIP_VERTICAL;
  SDL_Rect src{static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y), static_cast<int>(sprite->rect.width),
               static_cast<int>(sprite->rect.height)};
  SDL_Color c = ToSdlColor(color);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  double angle = -t.rotationZ();  // world angles turn counter-clockwise, SDL's clockwise
  DrawList::CopyEx(ctx.renderer, tex, &src, &dst, angle, &center, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace engine
