/*
 * A circle that stays a circle under uneven scale, because both the world queries and LocalShape
 * stretch the radius by the larger axis.
 */
#include "engine/physics/circle_collider2d.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void CircleCollider2D::set_radius(float r) {
  if (radius_ == r) return;
  radius_ = r;
  Rebuild();
}

float CircleCollider2D::worldRadius() const {
  Vector3 s = transform().lossyScale();
  // Absolute values keep a mirrored object's radius positive: radius 0.5 at scale (2, -3) gives
  // 1.5.
  return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vector2 CircleCollider2D::worldCenter() const { return transform().TransformPoint(offset()); }

Bounds CircleCollider2D::bounds() const {
  Vector3 c = transform().TransformPoint(offset());
  float r = worldRadius();
  return {{c.x, c.y, transform().position().z}, {r, r, 0}};
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
  // Compares squared lengths, which needs no root; a point on the rim counts as inside.
  return (p - worldCenter()).sqrMagnitude() <= worldRadius() * worldRadius();
}

ColliderShape CircleCollider2D::LocalShape(Vector3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = {offset().x * scale.x, offset().y * scale.y};
  s.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return s;
}

}  // namespace engine
