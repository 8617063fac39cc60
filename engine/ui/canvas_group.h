// CanvasGroup: one alpha for a whole UI subtree (multiplied into every graphic under it, nested
// groups multiply), plus two switches for the subtree: interactable (its selectables take no
// input when off) and blocksRaycasts (its graphics are not hit by pointers when off; pointers
// pass through to what lies below). Put it on a RectTransform object.
//   auto* group = panel->AddComponent<CanvasGroup>();  group->alpha = 0;  UiTween::Fade(*group, 1, 0.3f);
#pragma once
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  // 0..1, multiplied into the subtree.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas of this group and the enabled groups above it.
  float EffectiveAlpha() const;
  // False when this or an enabled group above is not interactable.
  static bool AllowsInteraction(const Component& c);
  // False when this or an enabled group above does not block raycasts.
  static bool AllowsRaycasts(const Component& c);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
