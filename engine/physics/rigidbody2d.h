// Rigidbody2D: puts an object under the physics step. Dynamic bodies fall, collide and are
// pushed; kinematic bodies move only as code tells them (velocity, MovePosition) and push
// nothing, but still report contacts with static colliders and triggers; static bodies never
// move. After each step the body's position and rotation are written to the Transform; moving
// the Transform in code moves the body at the next step (or query).
// Colliders on the same object move with the body.
//   auto* rb = hero->AddComponent<Rigidbody2D>();
//   rb->set_bodyType(RigidbodyType2D::Kinematic);
//   rb->MovePosition(rb->position() + up * speed * Time::deltaTime);
//   rb->AddForce(dir * 12.0f, ForceMode2D::Impulse);
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

namespace physics_detail { class World; }
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Bit set of frozen axes.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void set_bodyType(RigidbodyType2D t);
  // Kinematic flag: true makes the body kinematic, false dynamic.
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void set_isKinematic(bool on) { set_bodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  // Linear velocity in units/s.
  Vector2 velocity() const;
  void set_velocity(Vector2 v);
  // Angular velocity in degrees/s (counter-clockwise positive).
  float angularVelocity() const;
  void set_angularVelocity(float degreesPerSecond);
  // Multiplies world gravity for this body (dynamic bodies only; default 1).
  float gravityScale() const { return gravityScale_; }
  void set_gravityScale(float s);
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints2D c);
  // Mass in mass units (default 1); the shape only spreads it.
  float mass() const { return mass_; }
  void set_mass(float m);
  // Linear and angular damping (per second).
  float drag() const { return drag_; }
  void set_drag(float d);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float d);

  // World position of the body (x, y) and rotation in degrees (after a MovePosition: its target).
  // Setting them teleports the body and its Transform at once (no contacts along the way).
  Vector2 position() const;
  void set_position(Vector2 p);
  float rotation() const;
  void set_rotation(float degrees);

  // Moves the body to `p` during the next physics step, sweeping through the space between so
  // contacts on the way are reported. The Transform shows the new position at once.
  void MovePosition(Vector2 p);
  // Turns the body to `degrees` during the next physics step.
  void MoveRotation(float degrees);
  // Adds a force (units of mass x units/s^2, over the next step) or an impulse (mass x units/s,
  // at once). Dynamic bodies only; kinematic and static bodies ignore it.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  // Adds a torque (Force) or angular impulse (Impulse), in mass x units^2 x degrees/s(^2).
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // True while the body is in the physics world.
  bool isInWorld() const { return body_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::World;
  friend class Collider2D;
  void ApplyType();
  void ApplyMass();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vector2 velocity_{};          // kept while out of the world
  float angularVelocity_ = 0;   // degrees/s, kept while out of the world

  b2Body* body_ = nullptr;
  uint64_t syncedVersion_ = 0;
  bool hasMove_ = false, hasTurn_ = false;
  Vector2 moveTarget_{};
  float turnTarget_ = 0;        // degrees
  uint64_t moveVersion_ = 0;    // transform version right after MovePosition set it
  // Scratch of the step in progress.
  Vector2 preStepPos_{};
  float preStepAngle_ = 0;       // radians
  Vector2 savedVelocity_{};
  float savedAngular_ = 0;       // radians/s
};

}  // namespace engine
