#include "engine/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Text::~Text() { Release(); }

void Text::OnDestroy() {
  Release();
  Graphic::OnDestroy();
}

void Text::Release() {
  // A renderer frees its textures when it goes (the window closed before this label): only a
  // texture of the live renderer is ours to free.
  if (texture_ && owner_ && owner_ == Window::renderer()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  owner_ = nullptr;
  texW_ = texH_ = 0;
}

bool Text::Refresh(SDL_Renderer* r, int pixelSize) {
  if (text.empty()) {
    Release();
    renderedText_.clear();
    return false;
  }
  if (texture_ && r && owner_ != r) Release();  // made by a renderer that is gone
  if (texture_ && text == renderedText_ && pixelSize == renderedPixels_ && font == renderedFont_ &&
      alignment == renderedAlign_)
    return true;
  if (!r) return texture_ != nullptr;
  Release();
  renderedText_ = text;
  renderedPixels_ = pixelSize;
  renderedFont_ = font;
  renderedAlign_ = alignment;
  TTF_Font* f = FontCache::Get(font, pixelSize);
  if (!f) return false;
  int col = static_cast<int>(alignment) % 3;
  TTF_SetFontWrappedAlign(f, col == 0 ? TTF_WRAPPED_ALIGN_LEFT : col == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
  // White glyphs; the colour is applied per draw.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) return false;
  texture_ = SDL_CreateTextureFromSurface(r, s);
  owner_ = texture_ ? r : nullptr;
  texW_ = s->w;
  texH_ = s->h;
  SDL_FreeSurface(s);
  ++renders_;
  return texture_ != nullptr;
}

Vector2 Text::preferredSize() {
  if (Canvas* c = gameObject().GetComponentInParent<Canvas>()) {
    c->rootCanvas()->LayoutRoot();
    lastScale_ = c->rootCanvas()->scaleFactor();
  }
  int px = std::max(1, static_cast<int>(std::lround(fontSize * lastScale_)));
  if (!Refresh(Window::renderer(), px)) return {};
  return {texW_ / lastScale_, texH_ / lastScale_};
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
  float w = texW_ / lastScale_, h = texH_ / lastScale_;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float x0 = col == 0 ? 0 : col == 1 ? (r.width - w) / 2 : r.width - w;
  float y0 = row == 0 ? r.height - h : row == 1 ? (r.height - h) / 2 : 0;
  float nx0 = x0 / r.width, nx1 = (x0 + w) / r.width;
  float ny0 = y0 / r.height, ny1 = (y0 + h) / r.height;
  // A quad in the rect's normalised space; the texture's own region is its whole area, so map
  // normalised points back to texture fractions through the box.
  Color c = DrawColor(groupAlpha);
  if (DrawAxisAligned(ctx, texture_, nullptr, {nx0, ny0}, {nx1, ny1}, c)) return;
  Vector2 pts[4] = {{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny1}};
  Rect uv{-nx0 / (nx1 - nx0), -(1 - ny1) / (ny1 - ny0), 1 / (nx1 - nx0), 1 / (ny1 - ny0)};
  DrawFan(ctx, texture_, uv, pts, 4, c);
}

}  // namespace engine
