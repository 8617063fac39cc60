// Physics2D: the 2D physics world's public face. Install() plugs the fixed step into the frame
// loop: each step moves bodies whose Transform code moved, steps the world (Time::fixedDeltaTime),
// writes moving bodies back to their Transforms, then calls OnCollisionEnter2D/Exit2D and
// OnTriggerEnter2D/Exit2D on the components of both objects of every contact that began or ended.
// Queries (ray casts, overlaps) see colliders where their objects are now, even between steps.
// Units: world units (the playing field is about 5 wide); a body moves at most 2 units per step.
//   Physics2D::Install();                                   // once, at start-up
//   RaycastHit2D hit = Physics2D::Raycast(pos, up, 5.0f, LayerMask::GetMask({"Planets"}));
//   if (hit) end = hit.point;
//   auto all = Physics2D::OverlapBoxAll(center, size, 0.0f);
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// The result of a ray cast; false (no collider) when nothing was hit. The collider pointer is
// valid until that collider is destroyed.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;        // where the ray meets the shape's surface (world units)
  Vector2 normal;       // surface normal at the point
  float distance = 0;   // from the origin to the point (world units)
  float fraction = 0;   // distance / the ray's length

  explicit operator bool() const { return collider != nullptr; }
  Rigidbody2D* rigidbody() const;
  Transform* transform() const;
};

class Physics2D {
 public:
  // Adds the physics step to the frame loop (idempotent).
  static void Install();

  // World gravity in units/s^2 (default (0, -9.81)).
  static Vector2 gravity();
  static void set_gravity(Vector2 g);
  // Whether queries report trigger colliders (default true).
  static inline bool queriesHitTriggers = true;
  // Whether a ray that starts inside a collider hits it at its origin (default true).
  static inline bool queriesStartInColliders = true;

  // The closest collider on `layerMask` hit by the ray from `origin` along `direction` within
  // `distance` world units.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e5f,
                              int layerMask = LayerMask::kEverything);
  // Every collider on `layerMask` overlapping the box (centre, full size, angle in degrees).
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                int layerMask = LayerMask::kEverything);
  // Every collider on `layerMask` overlapping the circle.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   int layerMask = LayerMask::kEverything);
  // Non-allocating forms: fill `results` (cleared first); return the count.
  static int OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                                int layerMask = LayerMask::kEverything);
  static int OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                   int layerMask = LayerMask::kEverything);
  // The first collider on `layerMask` containing the point, or null.
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = LayerMask::kEverything);

  // Brings bodies and static colliders to where their Transforms are now (queries do this).
  static void SyncTransforms();
  // One fixed step of `dt` seconds with callbacks afterwards (the loop hook; tests may call it).
  static void Step(float dt);
  // Drops queued callbacks and restores defaults (tests).
  static void ResetForTests();
};

}  // namespace engine
