/*
 * Ties a skeleton and its animation state to the frame. Update passes scaled time to the state
 * without touching the pose; Apply turns that state into a pose; Draw applies it, then emits two
 * triangles for each visible slot, in slot order. Initialize replaces skeleton and state together
 * and drops the image caches, whose path and skin pointers belong to the old data.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

Affine2D Rotation(float degrees, Vector2 at) {
  float r = degrees * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, at.x, at.y};
}

std::shared_ptr<const SkeletonData> NoData() { return SkeletonData::FromJson("{}", "(no skeleton data)"); }

}  // namespace

SkeletonAnimation::SkeletonAnimation() { Initialize(NoData()); }

SkeletonAnimation::SkeletonAnimation(const std::string& path) { Initialize(path); }

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data) { Initialize(std::move(data)); }

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::Initialize(const std::string& path) { return Initialize(SkeletonData::Load(path)); }

bool SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  if (!data) data = NoData();
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(data);
  // One entry per slot, because SlotTexture indexes this list by slot number without a check.
  images_.assign(data->slots.size(), SlotImage{});
  skinImages_.clear();
  skinImagesFor_.reset();
  return !data->empty();
}

void SkeletonAnimation::Update() {
  if (autoAdvance) Update(Time::deltaTime);
}

void SkeletonAnimation::Update(float deltaSeconds) { state_->Update(deltaSeconds * timeScale); }

void SkeletonAnimation::Apply() {
  // The reset comes first so that whatever no track sets returns to its set-up value, and the
  // matrices come last because they derive from the local pose. Draw and bounds both call this, so
  // a pose changed by hand lasts only until then.
  skeleton_->SetToSetupPose();
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}


bool SkeletonAnimation::SlotQuad(int slot, Vector2 out[4]) const {
  const Slot& s = skeleton_->slots()[slot];
  if (s.attachment < 0 || pixelsPerUnit <= 0) return false;
  const AttachmentData& att = skeleton_->data().attachments[s.attachment];
  const Bone& bone = skeleton_->bones()[s.data->bone];
  float k = 1.0f / pixelsPerUnit;
  // Read right to left: attachment offset, bone, pixels to units, object. At 100 pixels per unit,
  // a 200 pixel wide attachment on an unmoved bone spans x from -1 to 1 before the object's
  // transform.
  Affine2D toWorld = transform().localToWorldMatrix() * Affine2D{k, 0, 0, k, 0, 0} * bone.world *
                     Rotation(att.rotation, {att.x, att.y});
  float hw = att.width * 0.5f, hh = att.height * 0.5f;
  out[0] = toWorld.Apply({-hw, -hh});
  out[1] = toWorld.Apply({hw, -hh});
  out[2] = toWorld.Apply({hw, hh});
  out[3] = toWorld.Apply({-hw, hh});
  return true;
}

Texture* SkeletonAnimation::SlotTexture(int slot) {
  const std::string* path = skeleton_->AttachmentImage(slot);
  if (!path) return nullptr;
  SlotImage& img = images_[slot];
  // Comparing pointers is enough, as a path stays in place inside its skin. A failed load stores
  // the white texture, so it is not retried each frame.
  if (img.path != path) {
    img.path = path;
    img.texture = Texture::Load(*path);  // cached by path; warns when missing
    if (!img.texture) img.texture = Texture::White();
  }
  return img.texture.get();
}

void SkeletonAnimation::KeepSkinImages() {
  // An unset optional differs from a null skin, so the first draw loads the default skin's images
  // even when no skin is worn.
  if (skinImagesFor_ == skeleton_->skin()) return;
  skinImagesFor_ = skeleton_->skin();
  skinImages_.clear();
  for (const std::string* path : skeleton_->SkinImages())
    if (auto tex = Texture::Load(*path)) skinImages_.push_back(std::move(tex));
}

Bounds SkeletonAnimation::bounds() {
  Apply();
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  bool any = false;
  for (int i = 0; i < static_cast<int>(skeleton_->slots().size()); ++i) {
    Vector2 q[4];
    if (!skeleton_->AttachmentImage(i) || !SlotQuad(i, q)) continue;
    any = true;
    for (auto& p : q) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  }
  Vector3 at = transform().position();
  if (!any) return {at, {}};
  Vector2 c = (lo + hi) * 0.5f;
  // The second part holds half sizes: corners (-1, 0) and (3, 2) give centre (1, 1) and extents
  // (2, 1).
  return {{c.x, c.y, at.z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

void SkeletonAnimation::Draw(const DrawContext& ctx) {
  if (skeleton_->color.a <= 0 || skeleton_->slots().empty()) return;
  KeepSkinImages();
  Apply();
  SDL_Color tint = ToSdlColor(skeleton_->color);
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // The v coordinate is 1 at the two bottom corners because image rows run downwards from the top.
  static constexpr SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < static_cast<int>(skeleton_->slots().size()); ++i) {
    Vector2 q[4];
    Texture* tex = SlotTexture(i);
    if (!tex || !SlotQuad(i, q)) continue;
    SDL_Vertex v[4];
    for (int c = 0; c < 4; ++c) v[c] = {ctx.ToPixels(q[c]), tint, kUv[c]};
    Renderer::DrawTriangles(ctx.renderer, tex, v, 4, kQuad, 6);
  }
}

}  // namespace engine
