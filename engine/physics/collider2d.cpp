/*
 * Forwards a collider's lifecycle and property changes to the shared physics World. Offset and
 * trigger changes rebuild the fixture, while density, friction and bounciness are written straight
 * into a live one; values set while switched off wait in the fields until a fixture is built.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::World;

Collider2D::~Collider2D() = default;

void Collider2D::OnEnable() { World::Get().AddCollider(this); }
void Collider2D::OnDisable() { World::Get().RemoveCollider(this); }

void Collider2D::Rebuild() {
  if (wantsWorld_) World::Get().RebuildCollider(this);
}

void Collider2D::set_offset(Vector2 o) {
  if (offset_ == o) return;
  offset_ = o;
  Rebuild();
}

void Collider2D::set_isTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  Rebuild();
}

void Collider2D::set_density(float d) {
  density_ = d;
  if (fixture_) {
    // Box2D leaves a body's mass alone when a fixture's density changes, so the attached body
    // recomputes it.
    fixture_->SetDensity(d);
    if (attachedBody_) attachedBody_->ApplyMass();
  }
}

void Collider2D::set_friction(float f) {
  friction_ = f;
  if (fixture_) fixture_->SetFriction(f);
}

void Collider2D::set_bounciness(float b) {
  bounciness_ = b;
  if (fixture_) fixture_->SetRestitution(b);
}

GameObject& Collision2D::gameObject() const { return collider->gameObject(); }
Transform& Collision2D::transform() const { return collider->transform(); }

}  // namespace engine
