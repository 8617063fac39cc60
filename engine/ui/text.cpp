#include "engine/ui/text.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Text::~Text() { Release(); }

void Text::OnDestroy() {
  Release();
  Graphic::OnDestroy();
}

void Text::Release() { rendered_.reset(); }

bool Text::Refresh(SDL_Renderer* r, int pixelSize) {
  if (text.empty()) {
    Release();
    renderedText_.clear();
    return false;
  }
  if (rendered_ && r && !rendered_->IsFor(r)) Release();  // made by a renderer that is gone
  if (rendered_ && text == renderedText_ && pixelSize == renderedPixels_ && font == renderedFont_ &&
      alignment == renderedAlign_)
    return true;
  if (!r) return rendered_ != nullptr;
  renderedText_ = text;
  renderedPixels_ = pixelSize;
  renderedFont_ = font;
  renderedAlign_ = alignment;
  // White glyphs; the colour is applied per draw.
  const int col = static_cast<int>(alignment) % 3;
  // The last texture goes to the new text when nobody else shows it (a score label counting up).
  rendered_ = TextCache::Replace(r, rendered_, {.text = text,
                                 .pixelSize = pixelSize,
                                 .font = font,
                                 .wrapWidth = kWrapAtNewlines,
                                 .align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right});
  if (!rendered_) return false;
  ++renders_;
  return true;
}

Vector2 Text::preferredSize() {
  if (Canvas* c = gameObject().GetComponentInParent<Canvas>()) {
    c->rootCanvas()->LayoutRoot();
    lastScale_ = c->rootCanvas()->scaleFactor();
  }
  int px = std::max(1, static_cast<int>(std::lround(fontSize * lastScale_)));
  if (!Refresh(Window::renderer(), px)) return {};
  return {rendered_->width / lastScale_, rendered_->height / lastScale_};
}

void Text::Prepare(const UiDrawContext& ctx) {
  lastScale_ = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
  Refresh(ctx.renderer, std::max(1, static_cast<int>(std::lround(fontSize * lastScale_))));
}

void Text::Draw(const UiDrawContext& ctx, float groupAlpha) {
  lastScale_ = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
  int px = std::max(1, static_cast<int>(std::lround(fontSize * lastScale_)));
  if (!Refresh(ctx.renderer, px)) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Place the text box (canvas units) inside the rectangle by the alignment, in normalised
  // coordinates of the rectangle, then draw it as a quad.
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  float w = rendered_->width / lastScale_, h = rendered_->height / lastScale_;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float x0 = col == 0 ? 0 : col == 1 ? (r.width - w) / 2 : r.width - w;
  float y0 = row == 0 ? r.height - h : row == 1 ? (r.height - h) / 2 : 0;
  float nx0 = x0 / r.width, nx1 = (x0 + w) / r.width;
  float ny0 = y0 / r.height, ny1 = (y0 + h) / r.height;
  // A quad in the rect's normalised space; the texture's own region is its whole area, so map
  // normalised points back to texture fractions through the box.
  Color c = DrawColor(groupAlpha);
  SDL_Texture* texture = rendered_->texture;
  if (DrawAxisAligned(ctx, texture, nullptr, {nx0, ny0}, {nx1, ny1}, c)) return;
  Vector2 pts[4] = {{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny1}};
  Rect uv{-nx0 / (nx1 - nx0), -(1 - ny1) / (ny1 - ny0), 1 / (nx1 - nx0), 1 / (ny1 - ny0)};
  DrawFan(ctx, texture, uv, pts, 4, c);
}

}  // namespace engine
