// The soak player through the binary (--autoplay-soak): a few short runs in seconds, with a trip
// through the menu that buys a skin in the shop and plays again, and a stored balance that adds
// up to the coin lines of the whole session.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/preference_store.h"
#include "game/persistence/save_data.h"
#include "run_game.h"

namespace {

using engine::PreferenceStore;

game::SaveData StoredRecord(const std::string& dataDir) {
  game::SaveData data;
  PreferenceStore::Open(dataDir + "/prefs.db");
  std::string text = PreferenceStore::GetString("save_data", "");
  PreferenceStore::Close();
  std::string why;
  game::ReadSaveDataJson(text, data, why);
  return data;
}

// The sum of group 1 of `pattern` over the output (1 for each line when it has no group).
int Sum(const std::string& output, const std::string& pattern) {
  std::regex re(pattern);
  int sum = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it)
    sum += it->size() > 1 ? std::stoi((*it)[1]) : 1;
  return sum;
}

}  // namespace

TEST(SoakTest, ShortRunsVisitTheShopBuyASkinPlayOnAndTheCoinsAddUp) {
  // A record with coins for two skins, so the first game over goes shopping.
  const std::string dir = FreshDir("soak");
  PreferenceStore::Open(dir + "/prefs.db");
  PreferenceStore::SetString("save_data", R"({"highScore":0,"coins":120,"tutorialCompleted":false,)"
                                          R"("current_skin":"tom","unlockedSkins":["tom"]})");
  PreferenceStore::Save();
  PreferenceStore::Close();

  GameRun run = RunGame("--headless --no-draw --verbose --autoplay-soak --ads-fail-rate 0.3 --scene game --seed 4 "
                        "--clock 2026-12-21T09:00:00Z --frames 16000",
                        dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("[error]") != std::string::npos)
      EXPECT_NE(line.find("Failed to get location data"), std::string::npos) << "unexpected: " << line;
  EXPECT_NE(run.output.find("[AdMediation] --ads-fail-rate: 30 % of ad loads fail."), std::string::npos);

  // Short runs: several game overs in 16000 frames (under five minutes of play).
  const int gameOvers = Sum(run.output, "Game over at score [0-9]+");
  EXPECT_GE(gameOvers, 5) << run.output;

  // The menu trip: at least the two skins the coins allow bought with the arrows and Enter at
  // once, then PLAY and more runs.
  ASSERT_NE(run.output.find("[info] Soak player in the menu"), std::string::npos) << run.output;
  const size_t bought = run.output.find("[info] Bought skin ");
  ASSERT_NE(bought, std::string::npos) << run.output;
  const int spent = Sum(run.output, "Bought skin [a-z]+ for ([0-9]+) fish coins");
  EXPECT_GE(spent, 100);
  EXPECT_NE(run.output.find("Game over at score", bought), std::string::npos) << "no run after the shop";
  game::SaveData stored = StoredRecord(dir);
  EXPECT_EQ(stored.unlockedSkins.size(), 1u + static_cast<size_t>(spent / 50));
  EXPECT_NE(stored.current_skin, "tom") << "wears the last skin bought";

  // Every coin is accounted for by a line.
  const int collected = Sum(run.output, "Fish coin collected");
  const int gifted = Sum(run.output, "Gift of ([0-9]+) fish coins");
  const int refunded = Sum(run.output, "Refunded ([0-9]+) fish coins");
  const int paid = Sum(run.output, "Continue paid with ([0-9]+) fish coins");
  EXPECT_GT(collected, 0);
  EXPECT_EQ(stored.coins, 120 + collected + gifted + refunded - paid - spent)
      << collected << " collected, " << gifted << " gifted, " << refunded << " refunded, " << paid << " paid";
}
