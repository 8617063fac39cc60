// CircleCollider2D: a circle of `radius` (local units) around the object's origin plus offset.
// Its world radius is radius x the larger of the object's |scale.x| and |scale.y|.
//   auto* c = planet->AddComponent<CircleCollider2D>();  c->set_radius(0.6f);
#pragma once
#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  // Radius in local units (default 0.5).
  float radius() const { return radius_; }
  void set_radius(float r);
  // Radius in world units, after the object's scale.
  float worldRadius() const;
  // Centre in world space.
  Vector2 worldCenter() const;

  Bounds bounds() const override;
  bool OverlapPoint(Vector2 worldPoint) const override;

 protected:
  ColliderShape LocalShape(Vector3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
