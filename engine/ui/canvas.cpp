#include "engine/ui/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "engine/render/screen_layers.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct Registry {
  std::vector<Canvas*> enabled;
  std::vector<Canvas*> topFirst;  // scratch list, reused
  uint64_t nextSerial = 1;
  bool prepareHookAdded = false;
};

Registry& R() {
  static Registry r;
  return r;
}

// The window's output, or its default size when no window is open (tests without video).
void ScreenSize(int& w, int& h) {
  w = Window::width();
  h = Window::height();
}

// Every graphic under `rt` that shows, in drawing order, with its group alpha.
template <typename Visit>
void ForEachShown(RectTransform& rt, const Canvas* root, float alpha, Visit&& visit) {
  GameObject& go = rt.gameObject();
  if (!go.activeSelf()) return;
  if (Canvas* c = rt.canvas(); c && c != root && !c->enabled()) return;
  if (CanvasGroup* g = rt.canvasGroup(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0) return;  // nothing under a transparent group shows
  if (Graphic* g = rt.graphic(); g && g->enabled()) visit(*g, alpha);
  for (Transform* child : rt.children())
    if (auto* c = dynamic_cast<RectTransform*>(child)) ForEachShown(*c, root, alpha, visit);
}

// Before anything of a frame draws, while images it draws are still decoding on their threads (a
// scene's first frame): every shown graphic makes what it draws from (texts render their glyphs,
// images already decoded upload), so that work fills the wait for the images instead of following
// it. Once more when some are still decoding: images that came in during the texts upload too.
void PrepareCanvases() {
  SDL_Renderer* r = Window::renderer();
  if (!r || !Texture::decoding()) return;
  for (Canvas* c : R().enabled) c->Prepare(r);
  if (!Texture::decoding()) return;
  for (Canvas* c : R().enabled) c->Prepare(r);
}

}  // namespace

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (rt && rt->canvas()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (rt && rt->canvas()) root = rt->canvas();
  }
  return root;
}

void Canvas::set_sortingOrder(int order) {
  sortingOrder_ = order;
  if (layer_ >= 0) ScreenLayers::SetOrder(layer_, order);
}

void Canvas::Awake() {
  RectTransform* rt = rectTransform();
  if (!rt) {
    Debug::LogError("A canvas needs a RectTransform (create the object with Create<RectTransform>).", this);
    return;
  }
  rt->canvas_ = this;
  LayoutRoot();
}

void Canvas::OnDestroy() {
  if (RectTransform* rt = rectTransform(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
}

void Canvas::OnEnable() {
  auto& r = R();
  if (!r.prepareHookAdded) {
    r.prepareHookAdded = true;
    auto& draw = Loop::hooks().draw;
    draw.insert(draw.begin(), PrepareCanvases);  // ahead of every draw of the frame
  }
  serial_ = r.nextSerial++;
  r.enabled.push_back(this);
  if (layer_ < 0) layer_ = ScreenLayers::Add(sortingOrder_, [this](SDL_Renderer* rr) { Draw(rr); });
  LayoutRoot();
}

void Canvas::OnDisable() {
  std::erase(R().enabled, this);
  if (layer_ >= 0) ScreenLayers::Remove(layer_);
  layer_ = -1;
}

void Canvas::Update() { LayoutRoot(); }

void Canvas::LayoutRoot() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) {
    if (rt && !isRootCanvas()) scale_ = rootCanvas()->scale_;
    return;
  }
  int w, h;
  ScreenSize(w, h);
  float s = scaler.scaleFactor;
  if (scaler.scaleWithScreenSize && scaler.referenceResolution.x > 0 && scaler.referenceResolution.y > 0) {
    float lw = std::log2(static_cast<float>(w) / scaler.referenceResolution.x);
    float lh = std::log2(static_cast<float>(h) / scaler.referenceResolution.y);
    s = std::exp2(Mathf::Lerp(lw, lh, scaler.matchWidthOrHeight));
  }
  if (s <= 0) s = 1;
  if (w == laidOutW_ && h == laidOutH_ && s == scale_) return;
  laidOutW_ = w;
  laidOutH_ = h;
  scale_ = s;
  rt->set_pivot({0.5f, 0.5f});
  rt->set_anchorMin({0.5f, 0.5f});
  rt->set_anchorMax({0.5f, 0.5f});
  rt->set_localRotationZ(0);
  rt->set_localScale({s, s, 1});
  rt->set_sizeDelta({w / s, h / s});
  rt->set_position({w / 2.0f, h / 2.0f, 0});
}

template <class Fn>
void Canvas::VisitShown(SDL_Renderer* r, Fn&& visit) {
  if (!r || !isRootCanvas() || !isActiveAndEnabled()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  LayoutRoot();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  UiDrawContext ctx{r, static_cast<float>(h), scale_};
  ForEachShown(*rt, this, 1.0f, [&](Graphic& g, float alpha) { visit(g, ctx, alpha); });
}

void Canvas::Draw(SDL_Renderer* r) {
  VisitShown(r, [](Graphic& g, const UiDrawContext& ctx, float alpha) { g.Draw(ctx, alpha); });
}

void Canvas::Prepare(SDL_Renderer* r) {
  VisitShown(r, [](Graphic& g, const UiDrawContext& ctx, float) { g.Prepare(ctx); });
}

std::vector<Canvas*>& Canvas::RootCanvasesTopFirst() {
  auto& r = R();
  r.topFirst.clear();
  for (Canvas* c : r.enabled)
    if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) r.topFirst.push_back(c);
  std::sort(r.topFirst.begin(), r.topFirst.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ > b->sortingOrder_;
    return a->serial_ > b->serial_;
  });
  return r.topFirst;
}

}  // namespace engine

