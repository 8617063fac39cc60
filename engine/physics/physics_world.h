// Private to engine/physics: the one Box2D world and the bookkeeping between it and the
// components (bodies, colliders, queued contact events). Nothing outside this folder includes it.
#pragma once
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine::physics_detail {

// Solver iterations per step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

struct ContactEvent {
  Handle<Collider2D> a, b;
  bool trigger = false;
  bool begin = true;
  int pointCount = 0;
  Vector2 points[Collision2D::kMaxContacts];
  float separations[Collision2D::kMaxContacts] = {0, 0};
  Vector2 normal;          // from a towards b
  Vector2 velocityA, velocityB;
};

class World : public b2ContactListener {
 public:
  static World& Get();
  b2World& world() { return world_; }

  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  void RebuildCollider(Collider2D* c);
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);

  void Sync();
  void Step(float dt);
  void Reset();

  // Filters of the queries.
  static bool Accepts(const b2Fixture* f, int layerMask);
  static Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
  }
  static b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
  static Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

  // b2ContactListener
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

 private:
  World();
  void CreateFixture(Collider2D* c, b2Body* body);
  void DestroyFixture(Collider2D* c);
  void Record(b2Contact* contact, bool begin);
  void Deliver();

  b2World world_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<ContactEvent> events_;
  std::vector<ContactEvent> delivering_;
};

}  // namespace engine::physics_detail
