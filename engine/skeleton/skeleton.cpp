/*
 * Lays a changeable pose over shared, read-only skeleton data and turns it into bone matrices and
 * image paths. The constructor starts from the set-up pose; later changes to local bone values
 * reach the world matrices only through UpdateWorldTransform. Bones, slots and skins are tied to
 * the data by raw pointers, which stay good because data_ keeps it alive.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// The skin consulted when the worn skin has no image for an attachment.
constexpr std::string_view kDefaultSkinName = "default";

// With a rotation of 90 degrees and scale (2, 1) this gives {0, 2, -1, 0, x, y}: the bone's x axis
// lands on (0, 2) and its y axis on (-1, 0).
Affine2D LocalMatrix(const Bone& b) {
  float r = b.rotation * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  // T(x, y) * R(rotation) * S(scaleX, scaleY)
  return {c * b.scaleX, s * b.scaleX, -s * b.scaleY, c * b.scaleY, b.x, b.y};
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = SkeletonData::FromJson("{}", "(no skeleton data)");
  // Entry i mirrors entry i of the data, so an index looked up there also works on bones_ and
  // slots_.
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  defaultSkin_ = data_->FindSkin(kDefaultSkinName);
  SetToSetupPose();
  UpdateWorldTransform();
}

bool Skeleton::SetSkin(std::string_view skinName) {
  const SkinData* skin = data_->FindSkin(skinName);
  if (!skin) {
    Debug::LogWarning("[Skeleton] no skin named \"" + std::string(skinName) + "\" in " + data_->source +
                      "; the skin is unchanged");
    return false;
  }
  skin_ = skin;
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (auto& s : slots_) s.attachment = s.data->attachment;
}

void Skeleton::UpdateWorldTransform() {
  for (auto& b : bones_) {
    Affine2D local = LocalMatrix(b);
    // The reader refuses a bone listed before its parent, so one forward pass finds the parent's
    // matrix already updated. A negative parent marks the root.
    b.world = b.data->parent >= 0 ? bones_[b.data->parent].world * local : local;
  }
}

Bone* Skeleton::FindBone(std::string_view name) {
  int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

const std::string* Skeleton::AttachmentImage(int slotIndex) const {
  if (slotIndex < 0 || slotIndex >= static_cast<int>(slots_.size())) return nullptr;
  int att = slots_[slotIndex].attachment;
  if (att < 0) return nullptr;
  if (skin_)
    if (const std::string* path = skin_->Image(slotIndex, att)) return path;
  return defaultSkin_ ? defaultSkin_->Image(slotIndex, att) : nullptr;
}

std::vector<const std::string*> Skeleton::SkinImages() const {
  std::vector<const std::string*> out;
  if (skin_)
    for (const auto& [key, path] : skin_->images) out.push_back(&path);
  // A default image whose key the worn skin also has is left out, since AttachmentImage would
  // return the worn skin's path instead.
  if (defaultSkin_ && defaultSkin_ != skin_)
    for (const auto& [key, path] : defaultSkin_->images)
      if (!skin_ || !skin_->images.contains(key)) out.push_back(&path);
  return out;
}

}  // namespace engine
