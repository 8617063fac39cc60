#include "engine/ui/graphic.h"

#include <SDL.h>

#include <algorithm>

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
  if (rt->graphic_ && rt->graphic_ != this) {
    Debug::LogError("Only one UI graphic per object; the second one is not drawn.", this);
    return;
  }
  rt->graphic_ = this;
}

void Graphic::OnDestroy() {
  if (RectTransform* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

Color Graphic::DrawColor(float groupAlpha) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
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
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  if (col.a == 0) return;
  constexpr int kMax = 8;
  count = std::min(count, kMax);
  SDL_Vertex v[kMax];
  for (int i = 0; i < count; ++i) {
    Vector2 p = origin + ax * points[i].x + ay * points[i].y;
    v[i].position = {p.x, ctx.screenHeight - p.y};
    v[i].color = col;
    // SDL refuses texture coordinates outside 0..1, even by a rounding error.
    v[i].tex_coord = {std::clamp(uv.x + uv.width * points[i].x, 0.0f, 1.0f),
                      std::clamp(uv.y + uv.height * (1 - points[i].y), 0.0f, 1.0f)};
  }
  int idx[(kMax - 2) * 3];
  int n = 0;
  for (int i = 1; i + 1 < count; ++i) {
    idx[n++] = 0;
    idx[n++] = i;
    idx[n++] = i + 1;
  }
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(ctx.renderer, tex, v, count, idx, n);
}

}  // namespace engine
