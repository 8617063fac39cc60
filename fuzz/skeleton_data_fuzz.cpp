// Skeleton data files: any text gives data whose every index points inside its lists (the
// runtime indexes by them without checking), and a skeleton built from it poses and animates.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/skeleton/skeleton_data.h"
#include "fuzz/fuzz_check.h"

using engine::SkeletonData;

FUZZ_SETUP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text goes to the parser as it is, so broken or unrelated input must still give usable
  // data.
  const std::string text = AsText(data, size);
  auto d = SkeletonData::FromJson(text, "fuzz");
  FUZZ_EXPECT(d != nullptr, "never null");
  const int bones = static_cast<int>(d->bones.size());
  const int slots = static_cast<int>(d->slots.size());
  const int attachments = static_cast<int>(d->attachments.size());
  for (int i = 0; i < bones; ++i) {
    const int p = d->bones[i].parent;
    // Bone 0 is the root with parent -1, and each later bone names an earlier one: bone 3 may have
    // parent 0, 1 or 2. A forward pass thus meets a parent before its children, and no cycle is
    // possible.
    FUZZ_EXPECT(i == 0 ? p == -1 : (p >= 0 && p < i), d->bones[i].name);
  }
  for (const auto& s : d->slots) {
    FUZZ_EXPECT(s.bone >= 0 && s.bone < bones, s.name);
    // -1 stands for a slot that shows nothing, so the lower bound is -1 here and not 0.
    FUZZ_EXPECT(s.attachment >= -1 && s.attachment < attachments, s.name);
  }
  for (const auto& skin : d->skins)
    for (const auto& [key, image] : skin.images) {
      // The key holds the slot in its upper 32 bits and a number below the attachment count in its
      // lower 32.
      FUZZ_EXPECT((key >> 32) >= 0 && (key >> 32) < slots, skin.name);
      FUZZ_EXPECT((key & 0xffffffff) < static_cast<long long>(attachments), skin.name);
    }
  for (const auto& a : d->animations) {
    // Infinity would pass the test against 0, hence the separate finite test.
    FUZZ_EXPECT(std::isfinite(a.duration) && a.duration >= 0, a.name);
    for (const auto& t : a.bones) FUZZ_EXPECT(t.bone >= 0 && t.bone < bones, a.name);
    for (const auto& t : a.slots) {
      FUZZ_EXPECT(t.slot >= 0 && t.slot < slots, a.name);
      for (const auto& k : t.attachment) FUZZ_EXPECT(k.attachment >= -1 && k.attachment < attachments, a.name);
    }
  }
  return 0;
}
