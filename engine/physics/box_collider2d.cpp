/*
 * A box held as a full size around an offset; world queries go through the object's matrix, while
 * LocalShape applies only the scale it is given.
 */
#include "engine/physics/box_collider2d.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void BoxCollider2D::set_size(Vector2 s) {
  if (size_ == s) return;
  size_ = s;
  Rebuild();
}

Bounds BoxCollider2D::bounds() const {
  const Affine2D& m = transform().localToWorldMatrix();
  Vector2 h = size_ * 0.5f;
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // Bit 0 of i picks the x side and bit 1 the y side: size (4, 10) with offset (0, 5) gives x of
  // -2 or 2 and y of 0 or 10.
  for (int i = 0; i < 4; ++i) {
    Vector2 local{offset().x + ((i & 1) ? h.x : -h.x), offset().y + ((i & 2) ? h.y : -h.y)};
    Vector2 w = m.Apply(local);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  Vector2 c = (lo + hi) * 0.5f;
  return {{c.x, c.y, transform().position().z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
  // Taking the point into local space keeps the test right for a turned box; edges count as
  // inside.
  Vector2 local = transform().localToWorldMatrix().Inverse().Apply(p) - offset();
  return std::fabs(local.x) <= size_.x * 0.5f && std::fabs(local.y) <= size_.y * 0.5f;
}

ColliderShape BoxCollider2D::LocalShape(Vector3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = {offset().x * scale.x, offset().y * scale.y};
  s.halfSize = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  return s;
}

}  // namespace engine
