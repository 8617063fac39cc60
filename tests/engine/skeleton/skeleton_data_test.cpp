/*
 * Checks how skeleton JSON becomes shared data. One test walks the real cat file, following its
 * indices from slots to bones, attachments and skin images. The other two feed in bad text and bad
 * files and expect empty data with a warning. Text cases go through FromJson and file cases
 * through Load, with TempFile putting documents on disk. Each bad case has its own LogCapture, so
 * a warning from one case cannot satisfy the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_data.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Writes `content` to `name` in a scratch directory that goes when the tests end.
std::string TempFile(const std::string& name, const std::string& content) {
  // Static, so the calls share one directory that outlives them; writing the same name twice
  // replaces the earlier file.
  static TempDir dir("skeleton");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // caller gets the path.
  std::ofstream(dir.File(name), std::ios::binary) << content;
  return dir.File(name);
}

TEST(SkeletonData, RealCatFileHasTheShopSkinsInOrderAndBothAnimations) {
  auto data = SkeletonData::Load("skeleton/cat.json");
  ASSERT_FALSE(data->empty());
  EXPECT_EQ(data->SkinNames(), (std::vector<std::string>{"default", "tom", "luna", "shadow", "snow", "ginger", "cosmo"}));
  ASSERT_NE(data->FindSkin("default"), nullptr);

  const Animation* idle = data->FindAnimation("animation");
  const Animation* blink = data->FindAnimation("blink");
  ASSERT_NE(idle, nullptr);
  ASSERT_NE(blink, nullptr);
  EXPECT_FLOAT_EQ(idle->duration, 1.2f);
  EXPECT_FLOAT_EQ(blink->duration, 0.25f);

  // Draw order from the file's "order": the tail behind everything, the eyes in front.
  EXPECT_EQ(data->slots.front().name, "tail");
  EXPECT_EQ(data->slots.back().name, "eyes");
  // A slot refers to its bone by index into bones, so this also shows that the index was resolved
  // to the right entry.
  EXPECT_EQ(data->bones[data->slots.back().bone].name, "head");

  // Every skin has an image file for every attachment any slot shows, set-up or keyed.
  for (const SkinData& skin : data->skins) {
    for (int s = 0; s < static_cast<int>(data->slots.size()); ++s) {
      // Starts with the set-up attachment, then adds each one that an animation keys on this slot.
      // Duplicates are harmless, since they only repeat a lookup.
      std::vector<int> shown{data->slots[s].attachment};
      for (auto& anim : data->animations)
        for (auto& line : anim.slots)
          if (line.slot == s)
            for (auto& key : line.attachment) shown.push_back(key.attachment);
      for (int att : shown) {
        const std::string* path = skin.Image(s, att);
        ASSERT_NE(path, nullptr) << skin.name << " has no image for " << data->attachments[att].name;
        EXPECT_TRUE(std::filesystem::exists(Assets::Path(*path))) << *path;
      }
    }
  }
  EXPECT_EQ(SkeletonData::Load("skeleton/cat.json"), data) << "loaded once, then shared";
}

TEST(SkeletonData, BrokenTextGivesEmptyDataWithAWarning) {
  // The brackets balance, so the text is well-formed JSON and only its depth of 200 can be the
  // reason to refuse it.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  struct Case {
    const char* what;
    std::string text;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"not json", "{\"bones\": [", "not valid JSON"},
      {"not an object", "[1, 2]", "malformed"},
      {"no bones", R"({"bones": []})", "malformed (no bones)"},
      {"child before parent",
       R"({"bones": [{"name": "root"}, {"name": "b", "parent": "c"}, {"name": "c", "parent": "root"}]})",
       "comes before its parent"},
      {"slot on a missing bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})",
       "slot s has no bone"},
      {"text where a number goes", R"({"bones": [{"name": "root", "x": "12"}]})", "bad value"},
      {"key on an unknown bone",
       R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1, "bones": {"x": {}}}}})", "bad keys"},
      {"deep nesting", "{\"bones\": " + deep + "}", "nests too deep"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto data = SkeletonData::FromJson(c.text, c.what);
    EXPECT_TRUE(data->empty()) << c.what;
    EXPECT_TRUE(data->skins.empty() && data->animations.empty() && data->slots.empty()) << c.what;
    // Exactly one warning per bad document. The assert also guards the lines()[0] reads below.
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning) << c.what;
    EXPECT_NE(log.lines()[0].message.find(c.warning), std::string::npos) << c.what << ": " << log.lines()[0].message;
    EXPECT_NE(log.lines()[0].message.find(c.what), std::string::npos) << "names its source";
  }
}

TEST(SkeletonData, MissingOrOversizedFileIsRefusedBeforeParsing) {
  // A valid document padded past the cap: refused by size, not by content.
  std::string big = R"({"bones": [{"name": "root"}]})";
  // Trailing spaces are legal JSON, so only the size is wrong: the 29 bytes of the document plus
  // the cap put the file 29 bytes over.
  std::string huge = TempFile("huge.json", big + std::string(SkeletonData::kMaxFileBytes, ' '));
  std::string fine = TempFile("fine.json", big);
  struct Case {
    std::string path;
    const char* warning;
  };
  for (const Case& c : {Case{huge, "too large"}, Case{"/nonexistent/dir/cat.json", "cannot read"}}) {
    LogCapture log;
    auto data = SkeletonData::Load(c.path);
    EXPECT_TRUE(data->empty()) << c.path;
    EXPECT_TRUE(log.ContainsFragment(c.warning)) << c.path;
  }
  // Control for the size case: it shows that the unpadded text is acceptable, so the padding
  // caused the refusal.
  EXPECT_FALSE(SkeletonData::Load(fine)->empty()) << "the same document under the cap loads";
  std::filesystem::remove(huge);
  std::filesystem::remove(fine);
}

}  // namespace
