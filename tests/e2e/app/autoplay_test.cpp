// Autoplay through the binary: three minutes of play per seed end cleanly with every kind of end
// of a run, the stored record adds up to what the runs did, and drawing does not change the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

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

// Every capture of group 1 of `pattern` in the output, as numbers.
std::vector<int> Numbers(const std::string& output, const std::string& pattern) {
  std::vector<int> out;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

int Count(const std::string& output, const std::string& pattern) {
  std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(output.begin(), output.end(), re), std::sregex_iterator()));
}

int Sum(const std::vector<int>& v) {
  int s = 0;
  for (int x : v) s += x;
  return s;
}

// Scores of the runs that ended, in order, from the info channel.
std::vector<int> RunScores(const std::string& output) {
  return Numbers(output, "Run ended by [a-z ]+ at score ([0-9]+)");
}

// Error lines other than the location lookup failing against the closed port.
std::vector<std::string> UnexpectedErrors(const std::string& output) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.find("[error]") != std::string::npos && line.find("Failed to get location data") == std::string::npos)
      out.push_back(line);
  return out;
}

TEST(AutoplayTest, ThreeMinutesOfFiveSeedsEndCleanlyAndTheRecordAddsUp) {
  std::set<std::string> ends;
  for (int seed : {1, 2, 3, 4, 5}) {
    GameRun run = RunGame("--headless --scene game --autoplay --no-draw --verbose --frames 10800 --seed " +
                          std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(UnexpectedErrors(run.output), std::vector<std::string>{});
    std::vector<int> scores = RunScores(run.output);
    ASSERT_GE(scores.size(), 2u) << "fewer than two runs ended:\n" << run.output;
    for (const char* how : {"a miss", "a crash", "an explosion"})
      if (run.output.find(std::string("Run ended by ") + how) != std::string::npos) ends.insert(how);

    // The best is the best run, counting the one still being played when the app quit.
    std::vector<int> atQuit = Numbers(run.output, "App quit at score ([0-9]+)");
    ASSERT_EQ(atQuit.size(), 1u);
    scores.push_back(atQuit[0]);
    game::SaveData stored = StoredRecord(run.dataDir);
    EXPECT_EQ(stored.highScore, *std::max_element(scores.begin(), scores.end()));

    // Coins: collected and gifted, less what the continues cost (a refund gives a price back).
    int collected = Count(run.output, "Fish coin collected");
    int gifted = Sum(Numbers(run.output, "Gift of ([0-9]+) fish coins"));
    int paid = Sum(Numbers(run.output, "Continue paid with ([0-9]+) fish coins"));
    int refunded = Sum(Numbers(run.output, "Refunded ([0-9]+) fish coins"));
    EXPECT_GT(collected, 0);
    EXPECT_EQ(stored.coins, collected + gifted - paid + refunded)
        << collected << " collected, " << gifted << " gifted, " << paid << " paid, " << refunded << " refunded";
  }
  EXPECT_EQ(ends, (std::set<std::string>{"a miss", "a crash", "an explosion"}));
}

TEST(AutoplayTest, DrawingOnAndOffPlayTheSameGame) {
  const std::string args = "--headless --scene game --autoplay --verbose --frames 2400 --seed 1";
  GameRun drawn = RunGame(args);
  GameRun bare = RunGame(args + " --no-draw");
  ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
  ASSERT_EQ(bare.exitCode, 0) << bare.output;
  EXPECT_EQ(RunScores(drawn.output), RunScores(bare.output));
  EXPECT_FALSE(RunScores(bare.output).empty());
  EXPECT_EQ(StoredRecord(drawn.dataDir), StoredRecord(bare.dataDir));
}

}  // namespace
