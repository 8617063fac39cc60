// Each shortcut captures only the component pointer (no allocation) and targets the component.
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Widened to Vector3 because that is what ToVector animates. The lambdas hold a raw pointer, so
// SetTarget matters: it ties the tween to the component's lifetime.
Tween UiTween::AnchorMove(RectTransform& rt, Vector2 to, float duration, bool snapping) {
  RectTransform* p = &rt;
  return Tween::ToVector([p] { return Vector3(p->anchoredPosition()); },
                         [p](Vector3 v) { p->set_anchoredPosition(v); }, to, duration)
      .SetTarget(p)
      .SetSnapping(snapping);
}

// Writes the size delta only, so it can run beside AnchorMove; both share the rectangle as target,
// and a kill by target ends both.
Tween UiTween::Resize(RectTransform& rt, Vector2 to, float duration) {
  RectTransform* p = &rt;
  return Tween::ToVector([p] { return Vector3(p->sizeDelta()); }, [p](Vector3 v) { p->set_sizeDelta(v); }, to,
                         duration)
      .SetTarget(p);
}

Tween UiTween::Fade(CanvasGroup& group, float to, float duration) {
  CanvasGroup* p = &group;
  return Tween::ToFloat([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, to, duration).SetTarget(p);
}

// Writes only the alpha of the live colour, so other code may change red, green and blue during
// the fade.
Tween UiTween::Fade(Graphic& graphic, float to, float duration) {
  Graphic* p = &graphic;
  return Tween::ToFloat([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, to, duration).SetTarget(p);
}

// Writes alpha too, so a Fade running on the same graphic would compete with it.
Tween UiTween::ColorTo(Graphic& graphic, Color to, float duration) {
  Graphic* p = &graphic;
  return Tween::ToColor([p] { return p->color; }, [p](Color c) { p->color = c; }, to, duration).SetTarget(p);
}

// Passes `to` on as given, without clamping it to 0..1.
Tween UiTween::Fill(Image& image, float to, float duration) {
  Image* p = &image;
  return Tween::ToFloat([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, to, duration)
      .SetTarget(p);
}

}  // namespace engine
