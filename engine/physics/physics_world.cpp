/*
 * Keeps Box2D bodies and fixtures in step with the engine's rigid bodies and colliders. A collider
 * holds at most one fixture, on its object's Rigidbody2D body when there is one and otherwise on a
 * static body of its own. Step pulls Transform changes in through Sync, advances Box2D, writes
 * moved bodies back and ends with Deliver. Contact callbacks only record events, because Box2D
 * locks the world while it steps and component code may create or destroy bodies. Transform
 * version numbers tell outside changes from the world's own writes.
 */
#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics2d.h"

namespace engine::physics_detail {
namespace {

// Smallest shape the world builds (Box2D cannot take empty shapes).
constexpr float kMinRadius = 1e-4f;
constexpr float kMinHalfSize = 1e-3f;
// Events queued before the first growth.
constexpr size_t kEventReserve = 64;

constexpr Vector2 kDefaultGravity{0.0f, -9.81f};

template <class F>
void Broadcast(GameObject& go, F&& call) {
  if (go.isDestroying() || !go.activeInHierarchy()) return;
  auto& comps = go.components();
  // Fixing the count up front leaves out components added by a callback, and indexing with a
  // second size check copes with the list growing or shrinking meanwhile.
  size_t n = comps.size();
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isDestroying()) call(c);
  }
}

}  // namespace

World& World::Get() {
  // Lives for the whole process: components may be torn down after static destructors ran.
  static World* w = new World();
  return *w;
}

World::World() : world_(ToB2(kDefaultGravity)) {
  world_.SetContactListener(this);
  events_.reserve(kEventReserve);
  delivering_.reserve(kEventReserve);
}

bool World::Accepts(const b2Fixture* f, int layerMask) {
  Collider2D* c = ColliderOf(f);
  if (!c) return false;
  if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
  return LayerMask(layerMask).Contains(c->gameObject().layer);
}

void World::CreateFixture(Collider2D* c, b2Body* body) {
  Vector3 scale = c->transform().lossyScale();
  ColliderShape s = c->LocalShape(scale);
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef def;
  if (s.kind == ColliderShape::Kind::Circle) {
    circle.m_p = ToB2(s.center);
    circle.m_radius = std::max(s.radius, kMinRadius);
    def.shape = &circle;
  } else {
    box.SetAsBox(std::max(s.halfSize.x, kMinHalfSize), std::max(s.halfSize.y, kMinHalfSize), ToB2(s.center), 0.0f);
    def.shape = &box;
  }
  def.isSensor = c->isTrigger_;
  def.density = c->density_;
  def.friction = c->friction_;
  def.restitution = c->bounciness_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  c->fixture_ = body->CreateFixture(&def);
  // Sync compares these with the Transform to see whether the shape must be rebuilt.
  c->builtScale_ = scale;
  c->syncedVersion_ = c->transform().version();
}

void World::DestroyFixture(Collider2D* c) {
  if (c->ownBody_) {
    world_.DestroyBody(c->ownBody_);  // takes the fixture with it
    c->ownBody_ = nullptr;
  } else if (c->fixture_ && c->attachedBody_ && c->attachedBody_->body_) {
    c->attachedBody_->body_->DestroyFixture(c->fixture_);
    c->attachedBody_->ApplyMass();
  }
  c->fixture_ = nullptr;
  c->attachedBody_ = nullptr;
}

// Discards the old fixture and builds a new one from the current properties. Destroying a touching
// fixture makes Box2D report the contact's end, so a rebuild during contact queues an exit, and an
// enter follows if the next step finds the shapes touching again.
void World::RebuildCollider(Collider2D* c) {
  if (!c->wantsWorld_) return;
  DestroyFixture(c);
  Rigidbody2D* rb = c->GetComponent<Rigidbody2D>();
  if (rb && rb->body_) {
    c->attachedBody_ = rb;
    CreateFixture(c, rb->body_);
    rb->ApplyMass();
    return;
  }
  Transform& t = c->transform();
  Vector3 p = t.position();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = {p.x, p.y};
  def.angle = t.rotationZ() * kDeg2Rad;
  c->ownBody_ = world_.CreateBody(&def);
  CreateFixture(c, c->ownBody_);
}

void World::AddCollider(Collider2D* c) {
  if (!c->wantsWorld_) {
    c->wantsWorld_ = true;
    colliders_.push_back(c);
  }
  RebuildCollider(c);
}

void World::RemoveCollider(Collider2D* c) {
  DestroyFixture(c);
  if (c->wantsWorld_) std::erase(colliders_, c);
  c->wantsWorld_ = false;
}

void World::AddBody(Rigidbody2D* rb) {
  if (rb->body_) return;
  Transform& t = rb->transform();
  Vector3 p = t.position();
  b2BodyDef def;
  def.type = rb->type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
  def.position = {p.x, p.y};
  def.angle = t.rotationZ() * kDeg2Rad;
  def.linearVelocity = ToB2(rb->velocity_);
  def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  // Must be set before the colliders are rebuilt below, since RebuildCollider checks body_ to
  // choose between this body and a static one.
  rb->body_ = world_.CreateBody(&def);
  rb->syncedVersion_ = t.version();
  rb->ApplyType();
  bodies_.push_back(rb);
  // Colliders already on the object were static until now: move them onto the body.
  for (Collider2D* c : rb->gameObject().GetComponents<Collider2D>())
    if (c->wantsWorld_) RebuildCollider(c);
  rb->ApplyMass();
}

void World::RemoveBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  // Saved so that AddBody can start a new body with the same motion; the angular field holds
  // degrees, so pi radians/s becomes 180.
  rb->velocity_ = FromB2(rb->body_->GetLinearVelocity());
  rb->angularVelocity_ = rb->body_->GetAngularVelocity() * kRad2Deg;
  std::vector<Collider2D*> orphans;
  for (Collider2D* c : rb->gameObject().GetComponents<Collider2D>()) {
    if (c->attachedBody_ != rb) continue;
    c->fixture_ = nullptr;  // the fixtures go with the body
    c->attachedBody_ = nullptr;
    orphans.push_back(c);
  }
  world_.DestroyBody(rb->body_);
  // With body_ null the rebuild below takes the static branch; done earlier, it would attach the
  // colliders to this body again.
  rb->body_ = nullptr;
  rb->hasMove_ = rb->hasTurn_ = false;
  std::erase(bodies_, rb);
  // Colliders that stay switched on become static colliders again.
  for (Collider2D* c : orphans)
    if (c->wantsWorld_ && !c->isDestroying() && c->gameObject().activeInHierarchy()) RebuildCollider(c);
}

void World::Sync() {
  for (Rigidbody2D* rb : bodies_) {
    Transform& t = rb->transform();
    uint64_t v = t.version();
    if (v == rb->syncedVersion_) continue;
    rb->syncedVersion_ = v;
    // A pending move is kept only while the Transform's version equals moveVersion_; any other
    // change cancels the move and places the body directly.
    if ((rb->hasMove_ || rb->hasTurn_) && v == rb->moveVersion_) continue;  // the step sweeps there
    rb->hasMove_ = rb->hasTurn_ = false;
    Vector3 p = t.position();
    rb->body_->SetTransform({p.x, p.y}, t.rotationZ() * kDeg2Rad);
    if (rb->type_ != RigidbodyType2D::Static) rb->body_->SetAwake(true);
  }
  for (Collider2D* c : colliders_) {
    // Colliders left without a fixture, such as those on an inactive object after RemoveBody, stay
    // listed but have nothing to move.
    if (!c->fixture_) continue;
    Transform& t = c->transform();
    uint64_t v = t.version();
    if (v == c->syncedVersion_) continue;
    c->syncedVersion_ = v;
    // A body's transform has no scale, so a scale change needs a new shape. Rebuilding leaves
    // colliders_ itself untouched, so this loop stays valid.
    if (t.lossyScale() != c->builtScale_) {
      RebuildCollider(c);
      continue;
    }
    if (c->ownBody_) {
      Vector3 p = t.position();
      c->ownBody_->SetTransform({p.x, p.y}, t.rotationZ() * kDeg2Rad);
    }
  }
}

void World::Step(float dt) {
  // Also keeps the divisions by dt defined; queued events then wait for the next step with a
  // positive dt.
  if (dt <= 0) return;
  Sync();
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    rb->preStepPos_ = FromB2(b->GetPosition());
    rb->preStepAngle_ = b->GetAngle();
    if (rb->type_ == RigidbodyType2D::Static) continue;
    if (rb->type_ == RigidbodyType2D::Dynamic && HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezeRotation))
      b->SetAngularVelocity(0);
    if (rb->hasMove_) {
      rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
      // Turns the move into the velocity that covers the gap in one step, so the body sweeps there
      // instead of jumping: 0.1 units in 0.02 s is 5 units/s.
      b->SetLinearVelocity(ToB2((rb->moveTarget_ - rb->preStepPos_) / dt));
    }
    if (rb->hasTurn_) {
      rb->savedAngular_ = b->GetAngularVelocity();
      float delta = Mathf::DeltaAngle(rb->preStepAngle_ * kRad2Deg, rb->turnTarget_);
      b->SetAngularVelocity(delta * kDeg2Rad / dt);
    }
  }

  world_.Step(dt, kVelocityIterations, kPositionIterations);

  for (Rigidbody2D* rb : bodies_) {
    if (rb->type_ == RigidbodyType2D::Static) continue;
    b2Body* b = rb->body_;
    // Puts back the velocity from before the move, which also drops whatever the step did to it.
    if (rb->hasMove_) b->SetLinearVelocity(ToB2(rb->savedVelocity_));
    if (rb->hasTurn_) b->SetAngularVelocity(rb->savedAngular_);
    rb->hasMove_ = rb->hasTurn_ = false;
    if (rb->type_ == RigidbodyType2D::Dynamic) {
      bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
      bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
      if (fx || fy) {
        b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        // Freezing is applied after the solve: the frozen coordinate returns to its value before
        // the step and its velocity to 0, while the other axis keeps its result.
        if (fx) { p.x = rb->preStepPos_.x; v.x = 0; }
        if (fy) { p.y = rb->preStepPos_.y; v.y = 0; }
        b->SetTransform(p, b->GetAngle());
        b->SetLinearVelocity(v);
      }
    }
    Vector2 pos = FromB2(b->GetPosition());
    float angle = b->GetAngle();
    if (pos == rb->preStepPos_ && angle == rb->preStepAngle_) continue;
    Transform& t = rb->transform();
    if (angle != rb->preStepAngle_) t.set_rotationZ(angle * kRad2Deg);
    t.set_position({pos.x, pos.y, t.position().z});
    // Read after both writes, so the next Sync does not take them for an outside change and reset
    // the body.
    rb->syncedVersion_ = t.version();
  }
  Deliver();
}

void World::Record(b2Contact* contact, bool begin) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  if (!ca || !cb) return;
  ContactEvent e;
  e.a = ca;
  e.b = cb;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  e.begin = begin;
  // Captured now, since solving may change the velocities before Deliver runs.
  e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
  // Sensor contacts carry no manifold, and an exit has no points left.
  if (begin && !e.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = std::min<int>(contact->GetManifold()->pointCount, Collision2D::kMaxContacts);
    e.normal = FromB2(wm.normal);
    for (int i = 0; i < e.pointCount; ++i) {
      e.points[i] = FromB2(wm.points[i]);
      e.separations[i] = wm.separations[i];
    }
  }
  events_.push_back(std::move(e));
}

void World::BeginContact(b2Contact* contact) { Record(contact, true); }
void World::EndContact(b2Contact* contact) { Record(contact, false); }

void World::PreSolve(b2Contact* contact, const b2Manifold*) {
  // Kinematic bodies are dynamic inside the world (so they pair with static colliders) but must
  // never be pushed nor push: their contacts are reported and not solved.
  auto kinematic = [](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    return c && c->attachedBody_ && c->attachedBody_->type_ == RigidbodyType2D::Kinematic;
  };
  // Box2D enables a contact again at each update, so this has to be repeated for every step.
  if (kinematic(contact->GetFixtureA()) || kinematic(contact->GetFixtureB())) contact->SetEnabled(false);
}

void World::Deliver() {
  // Callbacks may switch colliders off and so record new events; after the swap those land in
  // events_ and wait for the next step, while the list being looped over stays unchanged.
  delivering_.swap(events_);
  for (const ContactEvent& e : delivering_) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    // Drops the event for both sides when either collider no longer resolves.
    if (!a || !b) continue;
    if (e.trigger) {
      if (e.begin) {
        Broadcast(a->gameObject(), [b](Component* c) { c->OnTriggerEnter2D(*b); });
        Broadcast(b->gameObject(), [a](Component* c) { c->OnTriggerEnter2D(*a); });
      } else {
        Broadcast(a->gameObject(), [b](Component* c) { c->OnTriggerExit2D(*b); });
        Broadcast(b->gameObject(), [a](Component* c) { c->OnTriggerExit2D(*a); });
      }
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? a : b;
      Collider2D* other = side == 0 ? b : a;
      Collision2D col;
      col.collider = other;
      col.otherCollider = self;
      col.rigidbody = other->attachedBody_;
      col.otherRigidbody = self->attachedBody_;
      // With A moving at 3 and B at 1 along x, A's side gets -2 and B's side gets 2.
      col.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
      col.contactCount = e.pointCount;
      Vector2 n = side == 0 ? -e.normal : e.normal;  // from the other towards this side
      for (int i = 0; i < e.pointCount; ++i) col.contacts[i] = {e.points[i], n, e.separations[i]};
      if (e.begin) Broadcast(self->gameObject(), [&col](Component* c) { c->OnCollisionEnter2D(col); });
      else Broadcast(self->gameObject(), [&col](Component* c) { c->OnCollisionExit2D(col); });
    }
  }
  delivering_.clear();
}

// Clears queued events and restores gravity only; bodies, colliders and their fixtures stay.
void World::Reset() {
  events_.clear();
  delivering_.clear();
  world_.SetGravity(ToB2(kDefaultGravity));
}

}  // namespace engine::physics_detail
