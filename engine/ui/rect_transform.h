// RectTransform: the transform of every UI object. A rectangle placed inside its parent's
// rectangle by two anchors (fractions of the parent, min and max), a pivot (the point of the
// rectangle it turns and scales about, 0..1), an anchored position (pivot offset from the anchor
// point) and a size delta (size beyond the anchored span). Units are canvas units: the 1080x1920
// reference pixels of a scaled canvas. Rotation and scale are the Transform's.
//   GameObject* go = GameObject::Create<RectTransform>("Play", &panel->transform());
//   auto& rt = static_cast<RectTransform&>(go->transform());
//   rt.Place({0.5f, 0.5f}, {0, -200}, {600, 160});   // centred anchor, 200 below, 600x160
//   rt.Stretch();                                      // fill the parent
#pragma once
#include "engine/core/transform.h"

namespace engine {

class Graphic;
class CanvasGroup;
class Canvas;

class RectTransform : public Transform {
 public:
  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 a);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 a);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 p);
  // Pivot position relative to the anchor point, canvas units.
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 p);
  // Size minus the span of the anchors, canvas units (the size itself when both anchors meet).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 s);

  // The rectangle in local space (the pivot is the origin), canvas units.
  Rect rect() const;
  // The four corners in world space (screen pixels under a root canvas, origin bottom left):
  // bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // True when a world point (screen pixels) lies inside the rectangle as drawn.
  bool ContainsWorldPoint(Vector2 p) const;
  // The parent as a rectangle, or null under a plain transform or at the root.
  RectTransform* parentRect() const;

  // Builder helpers: both anchors at `anchor`, the pivot, the position and the size.
  void Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
  // Anchors at the parent's corners, inset by `insetMin` (left, bottom) and `insetMax` (right, top).
  void Stretch(Vector2 insetMin = {}, Vector2 insetMax = {});

  // The UI components living on this object (kept by the components themselves).
  Graphic* graphic() const { return graphic_; }
  CanvasGroup* canvasGroup() const { return group_; }
  Canvas* canvas() const { return canvas_; }

 protected:
  void OnTransformChanged() override;

 private:
  friend class Graphic;
  friend class CanvasGroup;
  friend class Canvas;
  // Anchor point (where the pivot sits at anchored position 0) and size, from the parent's rect.
  void Layout(Vector2& ref, Vector2& size) const;
  // Keeps the anchored position after the anchor point moved.
  void FollowAnchorPoint();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 ref_{};  // anchor point the local position was last laid out from
  bool following_ = false;
  mutable Rect rect_{};
  mutable uint64_t rectVersion_ = 0;

  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Canvas* canvas_ = nullptr;
};

}  // namespace engine
