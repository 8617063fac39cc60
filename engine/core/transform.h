// Transform: position, rotation about z (degrees) and scale of a GameObject, relative to its
// parent, and the hierarchy. Every GameObject has exactly one (UI objects have a RectTransform).
//   transform.RotateAround(planet.position(), Vector3::forward(), 90 * Time::deltaTime);
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// 2D affine matrix: [a c tx; b d ty].
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2D Inverse() const;
};

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // World position (z kept as given; it only orders nothing in 2D but the camera keeps its own).
  Vector3 position() const;
  void set_position(Vector3 p);
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; MarkDirty(); }
  // World rotation about z in degrees, normalised to [0, 360).
  float rotationZ() const;
  void set_rotationZ(float degrees);
  float localRotationZ() const { return localRotation_; }
  void set_localRotationZ(float degrees) { localRotation_ = degrees; MarkDirty(); }
  // Euler angles (only z is used): world and local.
  Vector3 eulerAngles() const { return {0, 0, rotationZ()}; }
  void set_eulerAngles(Vector3 e) { set_rotationZ(e.z); }
  Vector3 localEulerAngles() const { return {0, 0, localRotation_}; }
  void set_localEulerAngles(Vector3 e) { set_localRotationZ(e.z); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; MarkDirty(); }
  // Product of the scales up the hierarchy.
  Vector3 lossyScale() const;

  // Unit vectors of the object's local y and x axes in world space.
  Vector3 up() const;
  Vector3 right() const;
  void set_up(Vector3 dir);

  // Rotates by `degrees` about z (counter-clockwise).
  void Rotate(float degrees) { set_localRotationZ(localRotation_ + degrees); }
  void Rotate(Vector3 euler) { Rotate(euler.z); }
  // Rotates about `point` by `degrees` around `axis` (only its z sign matters: forward is CCW).
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void Translate(Vector3 delta) { set_position(position() + delta); }

  const Affine2D& localToWorldMatrix() const;
  Affine2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const;

  Transform* parent() const { return parent_; }
  // Reparents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or null.
  Transform* Find(std::string_view childName) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Bumped whenever this transform or an ancestor moves; renderers and colliders compare it.
  uint64_t version() const;

 protected:
  void MarkDirty();
  virtual void OnTransformChanged() {}

 private:
  Vector3 localPosition_{};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Affine2D world_{};
  mutable bool worldDirty_ = true;
  uint64_t version_ = 1;
};

}  // namespace engine
