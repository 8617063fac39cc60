// What a contact callback receives: the other collider and body, and up to two contact points.
// Built by the physics step for each side of a contact that began (or ended) and handed to
// OnCollisionEnter2D / OnCollisionExit2D of every component on that side's object. Valid only
// during the callback; keep a Handle to the collider if you need it later.
//   void OnCollisionEnter2D(const Collision2D& c) override {
//     Vector2 p = c.GetContact(0).point;  auto* other = c.collider;  ...
//   }
#pragma once
#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
  Vector2 point;       // world position of the contact
  Vector2 normal;      // unit normal, pointing from the other collider towards this one
  float separation = 0;  // negative when the shapes overlap (world units)
};

struct Collision2D {
  static constexpr int kMaxContacts = 2;

  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // this side's own collider
  Rigidbody2D* rigidbody = nullptr;     // the other collider's body, or null (static collider)
  Rigidbody2D* otherRigidbody = nullptr;
  Vector2 relativeVelocity;             // other body's velocity minus this one's (units/s)
  int contactCount = 0;                 // 0 for an exit
  ContactPoint2D contacts[kMaxContacts];

  // The i-th contact point (0 <= i < contactCount); a zero point when out of range.
  const ContactPoint2D& GetContact(int i) const {
    static const ContactPoint2D none{};
    return (i >= 0 && i < contactCount) ? contacts[i] : none;
  }
  // The other collider's object and transform.
  GameObject& gameObject() const;
  Transform& transform() const;
};

}  // namespace engine
