// The chunk-file loader: what it reads, and every way a bad file is refused (a log line and the
// file skipped, the other files still loaded).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "game/gameplay/level_chunk_data.h"
#include "support/test_support.h"

namespace {

using namespace game;

constexpr const char* kGood = R"({
  "tier": 3,
  "trigger": {"x": 0, "y": 4, "width": 6, "height": 8},
  "planets": [{"size": 2, "x": -1.5, "y": 1.25}, {"size": 4, "x": 2.2, "y": 9.5}],
  "coins": [{"x": 0.5, "y": 3}],
  "obstacles": [{"kind": "mine", "x": 1, "y": 5, "scale": 0.45}, {"kind": "asteroid", "x": -2, "y": 7, "scale": 0.4}]
})";

TEST(LevelChunkData, ReadsEveryPartOfAChunk) {
  // The name is passed in beside the text, as the JSON has no member for it; the loader takes it
  // from the file name without its extension.
  ChunkParse p = ParseLevelChunk(kGood, "tier3_09");
  ASSERT_TRUE(p.ok()) << p.error;
  const LevelChunkData& c = p.chunk;
  EXPECT_EQ(c.name, "tier3_09");
  EXPECT_EQ(c.tier, 3);
  EXPECT_FLOAT_EQ(c.triggerCenter.y, 4);
  EXPECT_FLOAT_EQ(c.triggerSize.x, 6);
  ASSERT_EQ(c.planets.size(), 2u);
  EXPECT_EQ(c.planets[1].size, 4);
  EXPECT_FLOAT_EQ(c.planets[0].position.x, -1.5f);
  EXPECT_FLOAT_EQ(c.planets[0].position.y, 1.25f);
  ASSERT_EQ(c.coins.size(), 1u);
  ASSERT_EQ(c.obstacles.size(), 2u);
  EXPECT_EQ(c.obstacles[0].kind, ObstacleKind::Mine);
  EXPECT_EQ(c.obstacles[1].kind, ObstacleKind::Asteroid);
  EXPECT_FLOAT_EQ(c.obstacles[0].scale, 0.45f);
}

TEST(LevelChunkData, TriggerCoinsAndObstaclesAreOptional) {
  ChunkParse p = ParseLevelChunk(R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}]})");
  ASSERT_TRUE(p.ok()) << p.error;
  // A chunk with no trigger gets one as tall as the whole chunk.
  EXPECT_FLOAT_EQ(p.chunk.triggerSize.y, kChunkHeight);
  EXPECT_TRUE(p.chunk.coins.empty());
  EXPECT_TRUE(p.chunk.obstacles.empty());
}

TEST(LevelChunkData, RefusesBadFilesWithAReason) {
  // The brackets balance, so the text is well-formed JSON and only its depth can be the reason for
  // refusing it.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // The padding alone is as long as the limit, so the braces and members around it push the text
  // over.
  const std::string huge = R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "pad": ")" +
                           std::string(kMaxChunkFileBytes, ' ') + "\"}";
  std::string manyCoins = R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "coins": [)";
  // The loop runs one past the limit to give exactly one coin too many. The comma goes before
  // every coin but the first, or the text would fail as invalid JSON before the coins were
  // counted.
  for (size_t i = 0; i <= kMaxChunkCoins; ++i) manyCoins += std::string(i ? "," : "") + R"({"x": 0, "y": 1})";
  manyCoins += "]}";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a fragment of the error
  };
  // Most cases change one thing in a small valid chunk, often just past a limit: tiers 0 and 6 lie
  // either side of 1 to 5, and sizes -1 and 5 either side of 0 to 4. The array inside a member is
  // refused because depth counts from the root: the object and five arrays make six levels, while
  // a real chunk needs three, the object, a list and its entries.
  const Case cases[] = {
      {"empty", "", "not valid JSON"},
      {"garbage", "\x01\xff not json", "not valid JSON"},
      {"truncated", R"({"tier": 1, "planets": [)", "not valid JSON"},
      {"an array", "[1, 2]", "expected a JSON object"},
      {"nested too deep", deep, "nested deeper"},
      {"deep inside a member", R"({"tier": 1, "x": [[[[[1]]]]]})", "nested deeper"},
      {"too big", huge, "larger than"},
      {"no tier", R"({"planets": [{"size": 0, "x": 0, "y": 1}]})", "\"tier\""},
      {"tier 0", R"({"tier": 0, "planets": [{"size": 0, "x": 0, "y": 1}]})", "\"tier\""},
      {"tier 6", R"({"tier": 6, "planets": [{"size": 0, "x": 0, "y": 1}]})", "\"tier\""},
      {"tier as text", R"({"tier": "1", "planets": [{"size": 0, "x": 0, "y": 1}]})", "\"tier\""},
      {"no planets", R"({"tier": 1})", "at least one planet"},
      {"planets not an array", R"({"tier": 1, "planets": {"size": 0}})", "must be an array"},
      {"planet not an object", R"({"tier": 1, "planets": [3]})", "must be objects"},
      {"size 5", R"({"tier": 1, "planets": [{"size": 5, "x": 0, "y": 1}]})", "\"size\""},
      {"size -1", R"({"tier": 1, "planets": [{"size": -1, "x": 0, "y": 1}]})", "\"size\""},
      {"size 1.5", R"({"tier": 1, "planets": [{"size": 1.5, "x": 0, "y": 1}]})", "\"size\""},
      {"x outside the field", R"({"tier": 1, "planets": [{"size": 0, "x": 2.6, "y": 1}]})", "\"x\""},
      {"y above the chunk", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 10.5}]})", "\"y\""},
      {"y missing", R"({"tier": 1, "planets": [{"size": 0, "x": 0}]})", "\"y\""},
      {"y as null", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": null}]})", "\"y\""},
      {"huge number", R"({"tier": 1, "planets": [{"size": 0, "x": 1e999, "y": 1}]})", ""},
      {"coin below the chunk", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "coins": [{"x": 0, "y": -1}]})", "coin 0"},
      {"too many coins", manyCoins, "more than"},
      {"unknown obstacle", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "obstacles": [{"kind": "comet", "x": 0, "y": 5, "scale": 0.4}]})", "\"kind\""},
      {"obstacle too big to be one", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "obstacles": [{"kind": "mine", "x": 0, "y": 5, "scale": 0.6}]})", "\"scale\""},
      {"obstacle of scale 0", R"({"tier": 1, "planets": [{"size": 0, "x": 0, "y": 1}], "obstacles": [{"kind": "mine", "x": 0, "y": 5, "scale": 0}]})", "\"scale\""},
      {"trigger of no size", R"({"tier": 1, "trigger": {"x": 0, "y": 5, "width": 0, "height": 10}, "planets": [{"size": 0, "x": 0, "y": 1}]})", "trigger"},
  };
  for (const Case& c : cases) {
    ChunkParse p = ParseLevelChunk(c.text);
    EXPECT_FALSE(p.ok()) << c.what << ": accepted";
    // Checking the reason as well shows that the intended rule refused the text, and not some
    // other mistake in it.
    EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.what << ": error \"" << p.error << "\"";
  }
}

TEST(LevelChunkData, LoaderSkipsBadFilesAndKeepsTheRest) {
  namespace fs = std::filesystem;
  TempDir scratch("levels");
  fs::path dir = scratch.path();
  // The stream is a temporary that closes at the end of the statement, so each file is complete on
  // disk before the loader reads it.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
  // Written before a_good, so the order expected below cannot come from the order of creation.
  write("b_good.json", kGood);
  write("a_good.json", R"({"tier": 3, "planets": [{"size": 0, "x": 0, "y": 1}]})");
  write("broken.json", R"({"tier": 3, "planets": [)");
  // This is not valid JSON either, so the message about the file's size shows that the size is
  // checked before the text is parsed.
  write("huge.json", std::string(kMaxChunkFileBytes + 10, '{'));
  write("notes.txt", "not a chunk");
  engine::LogCapture log;
  LevelTiers tiers = LoadLevelChunks(dir.string());
  // Tiers are numbered from 1 in the files but stored from 0, so tier 3 is at index 2. It holds
  // both good files, as they name the same tier.
  ASSERT_EQ(tiers[2].size(), 2u);
  EXPECT_EQ(tiers[2][0].name, "a_good") << "file-name order";
  EXPECT_EQ(tiers[2][1].name, "b_good");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Levels] Skipped broken.json: not valid JSON"));
  EXPECT_TRUE(log.ContainsFragment("[Levels] Skipped huge.json: file of"));
  // A file of another type is passed over without a log line, unlike a bad chunk file.
  EXPECT_FALSE(log.ContainsFragment("notes.txt"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Levels] Tier 1 has no level chunks"));
  // Only a tier left with no chunk is reported; the two skipped files do not make tier 3 count as
  // empty.
  EXPECT_FALSE(log.Contains("[Levels] Tier 3 has no level chunks"));

  // A second capture, started after the first load, so that the message checked below can only
  // come from the absent directory. That load must still return, with every tier empty.
  engine::LogCapture missing;
  LevelTiers none = LoadLevelChunks((dir / "absent").string());
  for (const auto& tier : none) EXPECT_TRUE(tier.empty());
  EXPECT_TRUE(missing.ContainsFragment("[Levels] Cannot list"));
}

}  // namespace
