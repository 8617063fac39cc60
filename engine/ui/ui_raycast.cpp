/*
 * Finds the graphic under a point by walking each root canvas depth first, against the drawing
 * order, and stopping at the first hit. An object that fails one of the early checks takes its
 * whole subtree with it.
 */
#include "engine/ui/ui_raycast.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

Graphic* Hit(RectTransform& rt, const Canvas* root, Vector2 p) {
  if (!rt.gameObject().activeSelf()) return nullptr;
  if (Canvas* c = rt.canvas(); c && c != root && !c->enabled()) return nullptr;
  if (CanvasGroup* g = rt.canvasGroup(); g && g->enabled() && !g->blocksRaycasts) return nullptr;
  const auto& kids = rt.children();
  for (size_t i = kids.size(); i-- > 0;)
    if (auto* c = dynamic_cast<RectTransform*>(kids[i]))
      if (Graphic* g = Hit(*c, root, p)) return g;
  Graphic* g = rt.graphic();
  // Only this graphic's own rectangle is tested, after the children, so a child sticking out of
  // its parent can still be hit.
  if (g && g->enabled() && g->raycastTarget && rt.ContainsWorldPoint(p)) return g;
  return nullptr;
}

}  // namespace

Graphic* UiRaycast::Top(Vector2 p) {
  for (Canvas* c : Canvas::RootCanvasesTopFirst()) {
    // Only a disabled raycaster skips the canvas; a canvas without one is still tested.
    if (auto* ray = c->GetComponent<GraphicRaycaster>(); ray && !ray->enabled()) continue;
    c->LayoutRoot();
    RectTransform* rt = c->rectTransform();
    if (!rt) continue;
    if (Graphic* g = Hit(*rt, c, p)) return g;
  }
  return nullptr;
}

}  // namespace engine
