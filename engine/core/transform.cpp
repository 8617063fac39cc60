/*
 * Keeps a tree of 2D transforms that stores local position, rotation and scale and derives world
 * values on demand. Local setters call MarkDirty, which flags the whole subtree, and the next
 * localToWorldMatrix call rebuilds the cached matrix through the parents. World setters convert
 * back to local terms first. x and y go through the matrix, while z, rotation and scale are
 * combined by walking up the ancestors.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  // A near-zero determinant, such as from a zero scale on one axis, yields the identity matrix.
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.0f / det;
  Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
  // Uses the already inverted linear part: scale 2 with tx 10 gives a = 0.5 and tx = -5.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Transform::~Transform() = default;

const Affine2D& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    float rad = localRotation_ * kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D local{cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y,
                   localPosition_.x, localPosition_.y};
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Descendants must be flagged too, since their cached matrices include this one. The hook runs
// before the children are marked, so their matrices may still be stale inside it.
void Transform::MarkDirty() {
  worldDirty_ = true;
  ++version_;
  OnTransformChanged();
  for (Transform* c : children_) c->MarkDirty();
}

uint64_t Transform::version() const { return version_; }

Vector3 Transform::position() const {
  auto p = localToWorldMatrix().Apply({0, 0});
  float z = localPosition_.z;
  for (Transform* t = parent_; t; t = t->parent_) z += t->localPosition_.z;
  return {p.x, p.y, z};
}

void Transform::set_position(Vector3 p) {
  if (!parent_) {
    set_localPosition(p);
    return;
  }
  Vector2 local = parent_->localToWorldMatrix().Inverse().Apply(p);
  float z = p.z;
  // z skips the matrix, so ancestor offsets are subtracted unscaled, mirroring the sum in
  // position().
  for (Transform* t = parent_; t; t = t->parent_) z -= t->localPosition_.z;
  set_localPosition({local.x, local.y, z});
}

static float Normalise360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float Transform::rotationZ() const {
  float r = localRotation_;
  for (Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
  return Normalise360(r);
}

void Transform::set_rotationZ(float degrees) {
  float parentRot = 0;
  for (Transform* t = parent_; t; t = t->parent_) parentRot += t->localRotation_;
  // The stored angle is not normalised: world 30 under a parent at 90 stores -60.
  set_localRotationZ(degrees - parentRot);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Vector3 Transform::up() const {
  float rad = rotationZ() * kDeg2Rad;
  return {-std::sin(rad), std::cos(rad), 0};
}

Vector3 Transform::right() const {
  float rad = rotationZ() * kDeg2Rad;
  return {std::cos(rad), std::sin(rad), 0};
}

void Transform::set_up(Vector3 dir) {
  if (dir.x == 0 && dir.y == 0) return;
  // up() is (-sin, cos), hence the swapped arguments: direction (1, 0) gives -90 degrees.
  set_rotationZ(std::atan2(-dir.x, dir.y) * kRad2Deg);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  if (axis.z == 0) return;
  float signedDeg = axis.z > 0 ? degrees : -degrees;
  float rad = signedDeg * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  Vector3 p = position();
  Vector2 d{p.x - point.x, p.y - point.y};
  set_position({point.x + d.x * cs - d.y * sn, point.y + d.x * sn + d.y * cs, p.z});
  set_localRotationZ(localRotation_ + signedDeg);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector2 p = localToWorldMatrix().Apply(local);
  return {p.x, p.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector2 p = localToWorldMatrix().Inverse().Apply(world);
  return {p.x, p.y, world.z - position().z};
}

Vector3 Transform::TransformDirection(Vector3 local) const {
  float rad = rotationZ() * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {local.x * cs - local.y * sn, local.x * sn + local.y * cs, local.z};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // World values and the active state must be read before parent_ changes, as they depend on the
  // old ancestors.
  Vector3 wp = position();
  float wr = rotationZ();
  Vector3 ws = lossyScale();
  bool wasActive = gameObject().activeInHierarchy();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    // A transform is listed either among its parent's children or in the registry's roots, so both
    // lists change together with parent_.
    ObjectRegistry::RemoveRoot(&gameObject());
  }
  parent_ = newParent;
  ++GameObject::hierarchyGeneration;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    ObjectRegistry::AddRoot(&gameObject());
  }
  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 2 under a parent scale of 4 stores 0.5; a zero parent axis keeps the world value
    // undivided.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    worldDirty_ = true;
    set_rotationZ(wr);
    set_position(wp);
  }
  // Needed even when local values are kept, because the new parent changes the world matrix of the
  // whole subtree.
  MarkDirty();
  bool nowActive = gameObject().activeInHierarchy();
  if (wasActive != nowActive) gameObject().SetHierarchyActive(nowActive);
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  std::erase(list, this);
  // Clamped after the removal, so index is the final place: moving A to 2 in A, B, C gives B, C,
  // A.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Counts a transform as a child of itself; a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

}  // namespace engine
