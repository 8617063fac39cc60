/*
 * Registers each group on its RectTransform, then answers alpha, interaction and raycast queries
 * by walking up the parents, skipping disabled groups.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void CanvasGroup::Awake() {
  if (auto* rt = dynamic_cast<RectTransform*>(&transform())) rt->group_ = this;
}

void CanvasGroup::OnDestroy() {
  // Clears the slot only if it still points here, so another group registered since stays.
  if (auto* rt = dynamic_cast<RectTransform*>(&transform()); rt && rt->group_ == this) rt->group_ = nullptr;
}

float CanvasGroup::EffectiveAlpha() const {
  float a = 1;
  for (Transform* t = &transform(); t; t = t->parent()) {
    // Alphas multiply: 0.5 inside 0.5 gives 0.25.
    if (auto* rt = dynamic_cast<RectTransform*>(t); rt && rt->canvasGroup() && rt->canvasGroup()->enabled())
      a *= rt->canvasGroup()->alpha;
  }
  return a;
}

bool CanvasGroup::AllowsInteraction(const Component& c) {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    // A plain Transform has no group slot, so its component is looked up.
    CanvasGroup* g = rt ? rt->canvasGroup() : t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled() && !g->interactable) return false;
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const Component& c) {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    CanvasGroup* g = rt ? rt->canvasGroup() : t->gameObject().GetComponent<CanvasGroup>();
    // One blocking ancestor decides; no inner group can override it.
    if (g && g->enabled() && !g->blocksRaycasts) return false;
  }
  return true;
}

}  // namespace engine
