// Collider2D: the shape of an object for contacts, triggers and queries (ray casts, overlap
// boxes and circles). A collider on an object with an enabled Rigidbody2D moves with that body;
// without one it is a static collider that follows its object's Transform (moving a chunk moves
// its planets' colliders). Disabling the collider or its object takes it out of contacts and
// queries at once; enabling puts it back. Shapes follow the object's scale.
// Concrete shapes: CircleCollider2D, BoxCollider2D. A collider only attaches to a Rigidbody2D on
// the same object (not one on a parent).
//   auto* c = go->AddComponent<CircleCollider2D>();  c->set_radius(0.6f);  c->set_isTrigger(true);
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
namespace physics_detail { class World; }

// A collider's geometry in its object's local frame, scaled (what the physics world builds).
struct ColliderShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vector2 center;    // object-local, already multiplied by the scale
  float radius = 0;  // circle radius (scaled)
  Vector2 halfSize;  // box half extents (scaled)
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Offset of the shape's centre from the object's origin, in local units.
  Vector2 offset() const { return offset_; }
  void set_offset(Vector2 o);
  // A trigger reports enters and exits (OnTriggerEnter2D / Exit) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool on);
  // Density used for the body's mass distribution (relative, default 1).
  float density() const { return density_; }
  void set_density(float d);
  // Surface friction 0..1 and bounciness 0..1 of contacts with this collider.
  float friction() const { return friction_; }
  void set_friction(float f);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float b);

  // The Rigidbody2D this collider moves with, or null for a static collider.
  Rigidbody2D* attachedRigidbody() const { return attachedBody_; }
  // World-space axis-aligned box around the shape (computed from the Transform, so it is right
  // even before the next physics step and while the collider is switched off).
  virtual Bounds bounds() const = 0;
  // True when the world point lies inside the shape.
  virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
  // True while the collider takes part in contacts and queries.
  bool isInWorld() const { return fixture_ != nullptr; }

 protected:
  Collider2D() = default;
  void OnEnable() override;
  void OnDisable() override;
  // The shape for the given world scale of the object.
  virtual ColliderShape LocalShape(Vector3 scale) const = 0;
  // Rebuilds the shape after a property change (no-op while switched off).
  void Rebuild();

 private:
  friend class physics_detail::World;
  friend class Rigidbody2D;
  Vector2 offset_{};
  bool isTrigger_ = false;
  float density_ = 1.0f;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  // Owned by the physics world while in it.
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigid body
  b2Fixture* fixture_ = nullptr;
  Rigidbody2D* attachedBody_ = nullptr;
  Vector3 builtScale_{1, 1, 1};
  uint64_t syncedVersion_ = 0;
  bool wantsWorld_ = false;  // between OnEnable and OnDisable
};

}  // namespace engine
