// SkeletonData: the shared, read-only description of a skeleton loaded from a JSON file
// (assets/skeleton/*.json, written by tools/gen_cat.py): bones in parent-first order, slots in
// draw order, attachment boxes, skins (slot + attachment -> image path) and animations. It is
// loaded once per file and shared by every Skeleton made from it; a broken file gives empty data.
//   auto data = SkeletonData::Load("skeleton/cat.json");   // never null
//   for (auto& skin : data->skins) ...                       // file order: "default", "tom", ...
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Set-up pose of one bone, relative to its parent. Lengths in reference pixels, degrees CCW.
struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones (parents come first); -1 for the root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A slot: a place on a bone where one attachment image is drawn. Slots are kept in draw order.
struct SlotData {
  std::string name;
  int bone = 0;         // index into SkeletonData::bones
  int attachment = -1;  // set-up attachment, index into SkeletonData::attachments; -1 for none
};

// The box of an attachment image: its centre and rotation relative to the slot's bone, and its
// size, in reference pixels. Shared by every skin.
struct AttachmentData {
  std::string name;
  float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

// A skin: the image (path relative to assets/) drawn for a slot's attachment.
struct SkinData {
  std::string name;
  // Image path for (slot, attachment), or null when the skin has none.
  const std::string* Image(int slot, int attachment) const;

  std::unordered_map<long long, std::string> images;  // key: slot << 32 | attachment
};

struct RotateKey {
  float time = 0, angle = 0;  // seconds, degrees added to the set-up rotation
};
struct VectorKey {
  float time = 0, x = 0, y = 0;  // seconds; translate: pixels added, scale: factors multiplied
};
struct AttachmentKey {
  float time = 0;
  int attachment = -1;  // index into SkeletonData::attachments; -1 hides the slot
};

// The keys of one bone in one animation (any list may be empty). Linear between keys.
struct BoneTimeline {
  int bone = 0;
  std::vector<RotateKey> rotate;
  std::vector<VectorKey> translate;
  std::vector<VectorKey> scale;
};
// The attachment keys of one slot in one animation. Steps: a key holds until the next one.
struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachment;
};

struct Animation {
  std::string name;
  float duration = 0;  // seconds
  bool loop = false;   // the file's hint; SetAnimation's loop flag decides
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

class SkeletonData {
 public:
  // Files larger than this are refused before parsing (bytes).
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // Loads (or returns the cached) data of a file; `path` is relative to the assets directory
  // unless absolute. Never null: a missing, oversized or broken file logs a warning and gives
  // empty data (cached too, so the warning appears once). Cached until UnloadUnusedAssets.
  static std::shared_ptr<const SkeletonData> Load(const std::string& path);
  // Parses JSON text; `source` names it in warnings. Never null; broken text gives empty data.
  static std::shared_ptr<const SkeletonData> FromJson(std::string_view text, std::string_view source);

  std::string source;  // file or name it came from (for log lines)
  float referenceWidth = 0, referenceHeight = 0;  // pixels of the design frame
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;  // draw order, back to front
  std::vector<AttachmentData> attachments;
  std::vector<SkinData> skins;  // file order
  std::vector<Animation> animations;

  // True when the file gave no bones (missing or broken).
  bool empty() const { return bones.empty(); }
  // Skin names in file order.
  std::vector<std::string> SkinNames() const;
  // Lookups by name; -1 or null when absent.
  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  int FindAttachment(std::string_view name) const;
  const SkinData* FindSkin(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
};

}  // namespace engine
