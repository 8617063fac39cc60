#include "engine/physics/rigidbody2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::World;

namespace {
// Rotational inertia given to a body without shapes (mass x this, units^2).
constexpr float kShapelessInertiaPerMass = 0.1f;
}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnEnable() { World::Get().AddBody(this); }
void Rigidbody2D::OnDisable() { World::Get().RemoveBody(this); }

void Rigidbody2D::ApplyType() {
  if (!body_) return;
  body_->SetType(type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody);
  // A kinematic body is dynamic inside the world, without gravity; the world's PreSolve keeps
  // its contacts from being solved. It never sleeps, or moving it would stop its contacts.
  body_->SetGravityScale(type_ == RigidbodyType2D::Dynamic ? gravityScale_ : 0.0f);
  body_->SetSleepingAllowed(type_ == RigidbodyType2D::Dynamic);
  body_->SetFixedRotation(type_ == RigidbodyType2D::Dynamic &&
                          HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation));
  if (type_ != RigidbodyType2D::Static) body_->SetAwake(true);
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  if (md.mass > 0) {
    float k = mass_ / md.mass;
    md.mass = mass_;
    md.I *= k;
  } else {
    md.mass = mass_;
    md.center = {0, 0};
    md.I = mass_ * kShapelessInertiaPerMass;
  }
  if (body_->IsFixedRotation()) md.I = 0;
  body_->SetMassData(&md);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
  if (type_ == t) return;
  type_ = t;
  if (t == RigidbodyType2D::Static) set_velocity({}), set_angularVelocity(0);
  ApplyType();
}

Vector2 Rigidbody2D::velocity() const { return body_ ? World::FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::set_velocity(Vector2 v) {
  velocity_ = v;
  if (body_ && type_ != RigidbodyType2D::Static) {
    body_->SetLinearVelocity(World::ToB2(v));
    if (hasMove_) savedVelocity_ = v;
  }
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::set_angularVelocity(float dps) {
  angularVelocity_ = dps;
  if (body_ && type_ != RigidbodyType2D::Static) body_->SetAngularVelocity(dps * kDeg2Rad);
}

void Rigidbody2D::set_gravityScale(float s) {
  gravityScale_ = s;
  ApplyType();
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D c) {
  constraints_ = c;
  ApplyType();
}

void Rigidbody2D::set_mass(float m) {
  mass_ = m > 0 ? m : 1e-4f;
  ApplyMass();
}

void Rigidbody2D::set_drag(float d) {
  drag_ = d;
  if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::set_angularDrag(float d) {
  angularDrag_ = d;
  if (body_) body_->SetAngularDamping(d);
}

Vector2 Rigidbody2D::position() const {
  if (hasMove_) return moveTarget_;  // where the next step takes it (and where its Transform is)
  return body_ ? World::FromB2(body_->GetPosition()) : Vector2(transform().position());
}

void Rigidbody2D::set_position(Vector2 p) {
  Transform& t = transform();
  t.set_position({p.x, p.y, t.position().z});
  hasMove_ = false;
  if (body_) {
    body_->SetTransform(World::ToB2(p), body_->GetAngle());
    syncedVersion_ = t.version();
  }
}

float Rigidbody2D::rotation() const {
  if (hasTurn_) return turnTarget_;
  return body_ ? body_->GetAngle() * kRad2Deg : transform().rotationZ();
}

void Rigidbody2D::set_rotation(float degrees) {
  Transform& t = transform();
  t.set_rotationZ(degrees);
  hasTurn_ = false;
  if (body_) {
    body_->SetTransform(body_->GetPosition(), degrees * kDeg2Rad);
    syncedVersion_ = t.version();
  }
}

void Rigidbody2D::MovePosition(Vector2 p) {
  Transform& t = transform();
  if (!body_ || type_ == RigidbodyType2D::Static) {
    t.set_position({p.x, p.y, t.position().z});
    return;
  }
  // A transform moved by code since the last step is taken as it is first, then swept from.
  if (t.version() != syncedVersion_ && !(hasMove_ || hasTurn_)) World::Get().Sync();
  hasMove_ = true;
  moveTarget_ = p;
  t.set_position({p.x, p.y, t.position().z});
  moveVersion_ = t.version();
}

void Rigidbody2D::MoveRotation(float degrees) {
  Transform& t = transform();
  if (!body_ || type_ == RigidbodyType2D::Static) {
    t.set_rotationZ(degrees);
    return;
  }
  if (t.version() != syncedVersion_ && !(hasMove_ || hasTurn_)) World::Get().Sync();
  hasTurn_ = true;
  turnTarget_ = degrees;
  t.set_rotationZ(degrees);
  moveVersion_ = t.version();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(World::ToB2(force), true);
  else body_->ApplyForceToCenter(World::ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque * kDeg2Rad, true);
  else body_->ApplyTorque(torque * kDeg2Rad, true);
}

}  // namespace engine
