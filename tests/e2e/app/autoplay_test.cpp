// Autoplay through the binary: runs end and are recorded, and drawing does not change the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "engine/platform/preference_store.h"
#include "game/persistence/save_data.h"
#include "run_game.h"

namespace {

// The stored save record of a finished run's data directory.
game::SaveData StoredRecord(const std::string& dataDir) {
  game::SaveData data;
  engine::PreferenceStore::Open(dataDir + "/prefs.db");
  std::string text = engine::PreferenceStore::GetString("save_data", "");
  engine::PreferenceStore::Close();
  std::string why;
  game::ReadSaveDataJson(text, data, why);
  return data;
}

// Scores of the runs that ended, in order, from the info channel.
std::vector<int> RunScores(const std::string& output) {
  std::vector<int> scores;
  std::regex line("Run ended by [a-z ]+ at score ([0-9]+)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
    scores.push_back(std::stoi((*it)[1]));
  return scores;
}

TEST(AutoplayTest, SeveralSeedsPlayRunsAndKeepTheBestScore) {
  for (int seed : {1, 2, 3}) {
    GameRun run = RunGame("--headless --scene game --autoplay --no-draw --verbose --frames 7200 --seed " +
                          std::to_string(seed));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<int> scores = RunScores(run.output);
    ASSERT_GE(scores.size(), 2u) << "seed " << seed << " ended fewer than two runs:\n" << run.output;
    int best = *std::max_element(scores.begin(), scores.end());
    EXPECT_EQ(StoredRecord(run.dataDir).highScore, best) << "seed " << seed;
  }
}

TEST(AutoplayTest, DrawingOnAndOffPlayTheSameGame) {
  const std::string args = "--headless --scene game --autoplay --verbose --frames 2400 --seed 5";
  GameRun drawn = RunGame(args);
  GameRun bare = RunGame(args + " --no-draw");
  ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
  ASSERT_EQ(bare.exitCode, 0) << bare.output;
  EXPECT_EQ(RunScores(drawn.output), RunScores(bare.output));
  EXPECT_FALSE(RunScores(bare.output).empty());
  EXPECT_EQ(StoredRecord(drawn.dataDir), StoredRecord(bare.dataDir));
}

}  // namespace
