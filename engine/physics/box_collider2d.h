// BoxCollider2D: a rectangle of `size` (local units) centred on the object's origin plus offset,
// turning with the object. Used for the trigger area of a level chunk.
//   auto* box = chunk->AddComponent<BoxCollider2D>();  box->set_size({4, 10});  box->set_offset({0, 5});
#pragma once
#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  // Full width and height in local units (default 1 x 1).
  Vector2 size() const { return size_; }
  void set_size(Vector2 s);

  Bounds bounds() const override;
  bool OverlapPoint(Vector2 worldPoint) const override;

 protected:
  ColliderShape LocalShape(Vector3 scale) const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
