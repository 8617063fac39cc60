/*
 * Works out a rectangle from its parent's rectangle, anchors, pivot and size delta, and keeps the
 * local position in step with it. Layout is the shared calculation: rect() caches its size by
 * version, and FollowAnchorPoint compares its anchor point with ref_ to see how far to move. The
 * anchored position is not stored but is always the local position minus ref_.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

void RectTransform::Layout(Vector2& ref, Vector2& size) const {
  // Without a parent rectangle the span is zero, so the size is sizeDelta_ itself. Under a parent
  // 1000 wide, anchors 0 and 1 with a delta of -40 give a width of 960.
  Rect pr{};
  if (RectTransform* p = parentRect()) pr = p->rect();
  Vector2 aMin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  Vector2 aMax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  Vector2 span = aMax - aMin;
  size = span + sizeDelta_;
  ref = {aMin.x + span.x * pivot_.x, aMin.y + span.y * pivot_.y};
}

Rect RectTransform::rect() const {
  // Every change that can move the rectangle (own setters, the parent's) bumps the version.
  if (rectVersion_ != version()) {
    Vector2 ref, size;
    Layout(ref, size);
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectVersion_ = version();
  }
  return rect_;
}

Vector2 RectTransform::anchoredPosition() const {
  Vector3 lp = localPosition();
  return {lp.x - ref_.x, lp.y - ref_.y};
}

void RectTransform::set_anchoredPosition(Vector2 p) {
  Vector3 lp = localPosition();
  set_localPosition({ref_.x + p.x, ref_.y + p.y, lp.z});
}

void RectTransform::FollowAnchorPoint() {
  // set_localPosition reports back through OnTransformChanged, which calls this again; the flag
  // stops that recursion.
  if (following_) return;
  Vector2 ref, size;
  Layout(ref, size);
  if (ref == ref_) return;
  following_ = true;
  Vector3 lp = localPosition();
  Vector2 delta = ref - ref_;
  // Position and reference shift by the same delta, so their difference, the anchored position, is
  // unchanged.
  ref_ = ref;
  set_localPosition({lp.x + delta.x, lp.y + delta.y, lp.z});
  following_ = false;
}

void RectTransform::OnTransformChanged() {
  // Called for our own moves and for every change above us: when the parent's rectangle moved
  // the anchor point, keep the anchored position (a direct move of the local position changes
  // the anchored position instead, which needs nothing here).
  FollowAnchorPoint();
}

void RectTransform::set_anchorMin(Vector2 a) {
  anchorMin_ = a;
  FollowAnchorPoint();
  // Needed even after FollowAnchorPoint, which returns without touching the transform when the
  // anchor point stayed put; the cached rectangle would then go stale.
  MarkDirty();
}

void RectTransform::set_anchorMax(Vector2 a) {
  anchorMax_ = a;
  FollowAnchorPoint();
  MarkDirty();
}

void RectTransform::set_pivot(Vector2 p) {
  pivot_ = p;
  FollowAnchorPoint();
  MarkDirty();
}

void RectTransform::set_sizeDelta(Vector2 s) {
  if (s == sizeDelta_) return;
  sizeDelta_ = s;
  FollowAnchorPoint();
  MarkDirty();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  const Affine2D& m = localToWorldMatrix();
  Vector2 bl = m.Apply({r.xMin(), r.yMin()});
  Vector2 tl = m.Apply({r.xMin(), r.yMax()});
  Vector2 tr = m.Apply({r.xMax(), r.yMax()});
  Vector2 br = m.Apply({r.xMax(), r.yMin()});
  out[0] = bl, out[1] = tl, out[2] = tr, out[3] = br;
}

bool RectTransform::ContainsWorldPoint(Vector2 p) const {
  const Affine2D& m = localToWorldMatrix();
  float det = m.a * m.d - m.b * m.c;
  if (det == 0) return false;  // scaled to nothing
  // Testing in local space makes this work for rotated and scaled rectangles too.
  return rect().Contains(m.Inverse().Apply(p));
}

void RectTransform::Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  FollowAnchorPoint();
  MarkDirty();
  // Must follow FollowAnchorPoint, because the setter adds the position to the ref_ updated there.
  set_anchoredPosition(anchoredPosition);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)};
  FollowAnchorPoint();
  MarkDirty();
  // Unequal insets move the centre. In a parent 1000 wide, insets of 10 left and 30 right give
  // width 960 and offset -10, so the rectangle spans 10 to 970.
  set_anchoredPosition({(insetMin.x - insetMax.x) / 2, (insetMin.y - insetMax.y) / 2});
}

}  // namespace engine
