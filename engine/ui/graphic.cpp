/*
 * Registers a graphic with its RectTransform and gives subclasses two ways to draw a part of that
 * rectangle. DrawAxisAligned does a single fill or copy and reports false when the rectangle is
 * turned or mirrored; DrawFan handles those cases with triangles. Both start from the world
 * corners, turn y over for SDL and queue their work through DrawList.
 */
#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Graphic::Awake() {
  RectTransform* rt = rectTransform();
  if (!rt) {
    Debug::LogError("A UI graphic needs a RectTransform (create the object with Create<RectTransform>).", this);
    return;
  }
  // The first graphic to wake keeps the slot; a later one stays a component but is never entered
  // here.
  if (rt->graphic_ && rt->graphic_ != this) {
    Debug::LogError("Only one UI graphic per object; the second one is not drawn.", this);
    return;
  }
  rt->graphic_ = this;
}

void Graphic::OnDestroy() {
  // The comparison keeps a refused second graphic from clearing the slot of the first when it is
  // destroyed.
  if (RectTransform* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

Color Graphic::DrawColor(float groupAlpha) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

namespace {

SDL_Color ToBytes(Color c) {
  // Clamping comes first because a tint can exceed 1 and would overflow the byte. Adding 0.5
  // rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

bool Graphic::DrawAxisAligned(const UiDrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src, Vector2 n0, Vector2 n1,
                              Color c) const {
  if (!ctx.renderer) return false;
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Vector3 wc[4];
  rt->GetWorldCorners(wc);
  constexpr float kEps = 1e-3f;
  // Corners run bottom-left, top-left, top-right, bottom-right, so an upright rectangle has equal
  // x in 0 and 1 and equal y in 0 and 3.
  bool aligned = std::fabs(wc[0].x - wc[1].x) < kEps && std::fabs(wc[0].y - wc[3].y) < kEps;
  if (!aligned || wc[3].x < wc[0].x || wc[1].y < wc[0].y) return false;  // turned or mirrored
  SDL_Color col = ToBytes(c);
  // True means there is nothing left to draw, so invisible or empty parts also return it and the
  // caller skips its triangle path.
  if (col.a == 0) return true;
  float w = wc[3].x - wc[0].x, h = wc[1].y - wc[0].y;
  // SDL wants the top edge measured downwards, hence n1.y. On a screen 1920 high, a full rectangle
  // from y 100 to 300 starts at 1920 - 300 = 1620.
  SDL_FRect dst{wc[0].x + w * n0.x, ctx.screenHeight - (wc[0].y + h * n1.y), w * (n1.x - n0.x), h * (n1.y - n0.y)};
  if (dst.w <= 0 || dst.h <= 0) return true;
  if (!tex) {
    // Plain colour: a fill; opaque ones need no blending (much faster in software). The
    // renderer's draw state is put back as found.
    SDL_BlendMode mode;
    Uint8 r, g, b, a;
    SDL_GetRenderDrawBlendMode(ctx.renderer, &mode);
    SDL_GetRenderDrawColor(ctx.renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawBlendMode(ctx.renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(ctx.renderer, col.r, col.g, col.b, col.a);
    DrawList::FillRectF(ctx.renderer, &dst);
    SDL_SetRenderDrawBlendMode(ctx.renderer, mode);
    SDL_SetRenderDrawColor(ctx.renderer, r, g, b, a);
    return true;
  }
  // The colour goes in through the texture's modulation, captured when the copy is queued; the
  // texture is left as found (it may be shared).
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  DrawList::Copy(ctx.renderer, tex, src, &dst);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
}

void Graphic::DrawFan(const UiDrawContext& ctx, SDL_Texture* tex, const Rect& uv, const Vector2* points, int count,
                      Color c) const {
  if (count < 3 || !ctx.renderer) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector3 wc[4];
  rt->GetWorldCorners(wc);
  Vector2 origin = wc[0];
  Vector2 ax = Vector2(wc[3]) - origin;  // bottom-left -> bottom-right
  Vector2 ay = Vector2(wc[1]) - origin;  // bottom-left -> top-left
  SDL_Color col = ToBytes(c);
  if (col.a == 0) return;
  constexpr int kMax = 8;
  // Points beyond the eighth are dropped, since the vertex and index arrays are sized for kMax.
  count = std::min(count, kMax);
  SDL_Vertex v[kMax];
  for (int i = 0; i < count; ++i) {
    // The two edge vectors carry the rotation, scale and mirroring, so normalised points need no
    // matrix here.
    Vector2 p = origin + ax * points[i].x + ay * points[i].y;
    v[i].position = {p.x, ctx.screenHeight - p.y};
    v[i].color = col;
    // SDL refuses texture coordinates outside 0..1, even by a rounding error.
    v[i].tex_coord = {std::clamp(uv.x + uv.width * points[i].x, 0.0f, 1.0f),
                      std::clamp(uv.y + uv.height * (1 - points[i].y), 0.0f, 1.0f)};
  }
  // A fan of n points has n - 2 triangles: four points give 0,1,2 and 0,2,3.
  int idx[(kMax - 2) * 3];
  int n = 0;
  for (int i = 1; i + 1 < count; ++i) {
    idx[n++] = 0;
    idx[n++] = i;
    idx[n++] = i + 1;
  }
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  DrawList::Geometry(ctx.renderer, tex, v, count, idx, n);
}

}  // namespace engine
