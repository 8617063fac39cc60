// Skeleton: one posable instance of a SkeletonData: each bone's local pose and world matrix,
// each slot's current attachment, the skin and a tint colour. An AnimationState poses it; the
// SkeletonAnimation component owns one and draws it.
//   Skeleton s(SkeletonData::Load("skeleton/cat.json"));
//   s.SetSkin("luna");  s.SetToSetupPose();  s.UpdateWorldTransform();
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

struct Bone {
  const BoneData* data = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose (pixels, degrees)
  Affine2D world;  // bone space -> skeleton space (pixels), after UpdateWorldTransform
};

struct Slot {
  const SlotData* data = nullptr;
  int attachment = -1;  // index into SkeletonData::attachments; -1 shows nothing
};

class Skeleton {
 public:
  // Empty data (or null) gives a skeleton with no bones that draws nothing.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  // Wears the named skin; an unknown name logs a warning and keeps the current skin (false).
  bool SetSkin(std::string_view skinName);
  // The skin worn, or null before any SetSkin (the "default" skin is drawn then).
  const SkinData* skin() const { return skin_; }
  // Name of the skin worn, or empty.
  std::string skinName() const { return skin_ ? skin_->name : std::string(); }

  // Bones and slots back to their set-up values.
  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // Recomputes every bone's world matrix from the local poses (parents first).
  void UpdateWorldTransform();

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // By name; null when absent. Valid as long as the skeleton.
  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  // Image path (relative to assets/) of a slot's current attachment in the worn skin, falling
  // back to the "default" skin; null when the slot shows nothing.
  const std::string* AttachmentImage(int slotIndex) const;
  // Every image the worn skin can show, in any slot, falling back to the "default" skin's.
  std::vector<const std::string*> SkinImages() const;

  Color color = Color::white();  // multiplies every attachment's colour

 private:
  std::shared_ptr<const SkeletonData> data_;
  const SkinData* skin_ = nullptr;
  const SkinData* defaultSkin_ = nullptr;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
};

}  // namespace engine
