// SkeletonAnimation: the component that shows a skeleton in the world ("skeletal animation"):
// it owns one Skeleton and its AnimationState, advances the state every frame (or only when
// told, for owners that step it themselves), and draws each slot's attachment image as a
// textured quad through the renderer, at the bones' world transforms under its object's
// Transform. The root bone sits at the object's position; `pixelsPerUnit` reference pixels make
// one world unit. Before drawing, the pose is rebuilt: set-up pose, then the tracks.
//   auto* cat = go->AddComponent<SkeletonAnimation>("skeleton/cat.json");
//   cat->SetSkin("luna");  cat->SetSlotsToSetupPose();  cat->Apply();
//   cat->animationState().SetAnimation(1, "animation", true);
//   cat->autoAdvance = false;  ...  cat->Update(dt);   // explicit advance, seconds
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Texture;

class SkeletonAnimation : public WorldRenderer {
 public:
  // Reference pixels per world unit unless set otherwise.
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  SkeletonAnimation();
  // Same as Initialize(path or data) right after construction.
  explicit SkeletonAnimation(const std::string& path);
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);
  ~SkeletonAnimation() override;

  float pixelsPerUnit = kDefaultPixelsPerUnit;  // reference pixels per world unit
  bool autoAdvance = true;                      // advance by Time::deltaTime in the component's Update
  float timeScale = 1.0f;                       // multiplies every advance, automatic or explicit

  // Loads skeleton data (cached; path relative to assets/) and starts a fresh skeleton and
  // state with no skin set and no tracks. False (with a warning from the loader) on empty data.
  bool Initialize(const std::string& path);
  bool Initialize(std::shared_ptr<const SkeletonData> data);

  // The skeleton and its animation state; always there (empty before Initialize). Valid as
  // long as the component, until the next Initialize.
  Skeleton& skeleton() { return *skeleton_; }
  const Skeleton& skeleton() const { return *skeleton_; }
  AnimationState& animationState() { return *state_; }
  const SkeletonData& skeletonData() const { return skeleton_->data(); }

  // Wears the named skin; unknown: a warning and the skin stays (false).
  bool SetSkin(std::string_view skinName) { return skeleton_->SetSkin(skinName); }
  // Slots back to their set-up attachments (until the tracks are applied again).
  void SetSlotsToSetupPose() { skeleton_->SetSlotsToSetupPose(); }
  // Bones and slots back to the set-up pose (until the tracks are applied again).
  void SetToSetupPose() { skeleton_->SetToSetupPose(); }
  // Shortcuts for animationState().SetAnimation / AddAnimation.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop) {
    return state_->SetAnimation(track, name, loop);
  }
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay = 0) {
    return state_->AddAnimation(track, name, loop, delay);
  }

  // Advances the animation state by `deltaSeconds` x timeScale now (Complete lists fire here).
  void Update(float deltaSeconds);
  // Rebuilds the pose now: set-up pose, every track applied, bone world transforms.
  void Apply();

  // Tint multiplied into every attachment (the skeleton's colour).
  Color color() const { return skeleton_->color; }
  void set_color(Color c) { skeleton_->color = c; }

  // World-space box around the attachments as last posed (at the object when nothing shows).
  Bounds bounds();

  // Drawable
  void Draw(const DrawContext& ctx) override;

 protected:
  void Update() override;

 private:
  struct SlotImage {
    const std::string* path = nullptr;  // the image the texture below was loaded for
    std::shared_ptr<Texture> texture;
  };
  // Corners of a slot's quad in world units (bl, br, tr, tl); false when the slot shows nothing.
  bool SlotQuad(int slot, Vector2 out[4]) const;
  Texture* SlotTexture(int slot);
  // Holds the images of every attachment the worn skin can show (falling back to the default
  // skin's), loaded now: one a slot switches to later (the eyes closing) is there, decoded, and
  // is not freed with the unused assets while another shows.
  void KeepSkinImages();

  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<SlotImage> images_;
  std::vector<std::shared_ptr<Texture>> skinImages_;
  std::optional<const SkinData*> skinImagesFor_;  // the skin skinImages_ holds (none yet: unset)
};

}  // namespace engine
