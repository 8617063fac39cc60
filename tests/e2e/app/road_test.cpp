// The whole road through the binary, twice in one data directory (keys only, then a controller's
// buttons only): splash with its age gate, the menu (sound off, a skin bought and worn), a run
// that ends by the idle planet's explosion, the new best, replay, a second run, back to the
// menu, and quit through the question.
// The second launch starts from what the first stored: the age, the sound setting, the record.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/preference_store.h"
#include "game/persistence/save_data.h"
#include "run_game.h"

namespace {

using engine::PreferenceStore;
using Presses = std::vector<std::pair<int, const char*>>;  // frame, SDL key name

// The presses as keys, or as a controller's buttons (D-pad, south for Enter, east for Escape).
std::string Script(const Presses& presses, bool controller = false) {
  const std::map<std::string, std::string, std::less<>> pad = {{"Up", "up"},       {"Down", "down"}, {"Left", "left"},
                                                               {"Right", "right"}, {"Return", "a"},  {"Escape", "b"}};
  const std::string down = controller ? " button_down " : " key_down ", up = controller ? " button_up " : " key_up ";
  std::string out;
  for (const auto& [frame, key] : presses) {
    const std::string name = controller ? pad.find(key)->second : key;
    out += std::to_string(frame) + down + name + "\n" + std::to_string(frame + 1) + up + name + "\n";
  }
  return out;
}

// Splash: Up three times to the age row, Left to minus, four presses (16 to 12), Down three
// times to Agree. Menu: sound off, the shop, next (luna), buy, wear, PLAY. Run 1 ends by the idle
// planet; OK on the new best; replay. Run 2 ends the same way without a new best: MENU. Menu:
// Escape, Left to QUIT, Enter.
const Presses kFirstLaunch = {
    {30, "Up"},      {34, "Up"},     {38, "Up"},     {42, "Left"},   {50, "Return"},  {54, "Return"},
    {58, "Return"},  {62, "Return"}, {70, "Down"},   {74, "Down"},   {78, "Down"},    {90, "Return"},
    {280, "Down"},   {285, "Return"}, {290, "Left"}, {295, "Return"}, {340, "Right"}, {345, "Return"},
    {350, "Down"},   {355, "Return"}, {370, "Return"}, {430, "Return"},
    {1800, "Return"}, {1900, "Return"},
    {3150, "Left"},  {3160, "Return"},
    {3350, "Escape"}, {3400, "Left"}, {3410, "Return"},
};

// Agree at the stored age, PLAY, the run ends without a new best: MENU; quit. Played with a
// controller's buttons only.
const Presses kSecondLaunch = {
    {60, "Return"}, {300, "Return"}, {1600, "Left"}, {1610, "Return"}, {1800, "Escape"}, {1850, "Left"}, {1860, "Return"},
};

// The record after the first launch's road: the best run, 55 - 50 coins, luna bought and worn.
const std::string kRoadRecord =
    R"({"highScore":4,"coins":5,"tutorialCompleted":false,"current_skin":"luna","unlockedSkins":["tom","luna"]})";

struct Stored {
  std::string record;
  int sound = -1;
  int age = -1;
};

Stored ReadStored(const std::string& dir) {
  Stored s;
  if (!PreferenceStore::Open(dir + "/prefs.db")) return s;
  s.record = PreferenceStore::GetString("save_data", "<absent>");
  s.sound = PreferenceStore::GetInt("sound_enable", -1);
  s.age = PreferenceStore::GetInt("user_age", -1);
  PreferenceStore::Close();
  return s;
}

GameRun Launch(const std::string& dir, const Presses& presses, const std::string& name, bool controller) {
  std::ofstream(dir + "/" + name + ".txt") << Script(presses, controller);
  return RunGame("--headless --seed 3 --frames 5000 --screenshot '" + dir + "/" + name + ".png' --input '" + dir + "/" +
                     name + ".txt'",
                 dir);
}

// The log without what differs between two data directories by nature (the advertising id).
std::string StableLog(const std::string& log) {
  std::istringstream in(log);
  std::string out, line;
  while (std::getline(in, line))
    if (line.find("user id") == std::string::npos) out += line + "\n";
  return out;
}

void SeedStart(const std::string& dir) {
  ASSERT_TRUE(PreferenceStore::Open(dir + "/prefs.db"));
  PreferenceStore::SetString("save_data",
                             R"({"highScore":0,"coins":55,"tutorialCompleted":false,"current_skin":"","unlockedSkins":[]})");
  PreferenceStore::Save();
  PreferenceStore::Close();
}

TEST(Road, SplashMenuRunReplayMenuQuitTwiceInOneDataDirectory) {
  const std::string dir = FreshDir("road");
  SeedStart(dir);

  GameRun first = Launch(dir, kFirstLaunch, "first", /*controller=*/false);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/first.png")) << "the road ends by quitting\n" << first.LogFile();
  Stored afterFirst = ReadStored(dir);
  EXPECT_EQ(afterFirst.record, kRoadRecord) << first.LogFile();
  EXPECT_EQ(afterFirst.sound, 0);
  EXPECT_EQ(afterFirst.age, 12);
  std::string log = first.LogFile();
  EXPECT_NE(log.find("New high score saved: 4"), std::string::npos) << log;
  EXPECT_NE(log.find("[AdMediation] metadata is_child_directed = true"), std::string::npos) << log;

  GameRun second = Launch(dir, kSecondLaunch, "second", /*controller=*/true);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/second.png")) << "the road ends by quitting\n" << second.LogFile();
  Stored afterSecond = ReadStored(dir);
  game::SaveData record;
  std::string why;
  ASSERT_TRUE(game::ReadSaveDataJson(afterSecond.record, record, why)) << why << afterSecond.record;
  EXPECT_EQ(record.highScore, 4) << "the second run reaches the same first planet";
  EXPECT_GE(record.coins, 5) << "the balance carries over and only grows in a run";
  EXPECT_EQ(record.current_skin, "luna");
  EXPECT_EQ(record.unlockedSkins, (std::vector<std::string>{"tom", "luna"}));
  EXPECT_EQ(afterSecond.sound, 0) << "sound stays off across launches";
  EXPECT_EQ(afterSecond.age, 12);
  log = second.LogFile();
  EXPECT_NE(log.find("[AdMediation] metadata is_child_directed = true"), std::string::npos)
      << "the second launch hands the stored age on\n" << log;
}

TEST(Road, ARecordedSessionReplaysToTheSameRecordAndLog) {
  const std::string played = FreshDir("recorded");
  const std::string replayed = FreshDir("replayed");
  SeedStart(played);
  SeedStart(replayed);
  std::ofstream(played + "/road.txt") << Script(kFirstLaunch);
  const std::string session = played + "/session.txt";
  GameRun first = RunGame("--headless --seed 3 --clock 2026-12-23T10:00:00Z --frames 5000 --input '" + played +
                              "/road.txt' --record '" + session + "'",
                          played);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Nothing but the recording: its seed, clock and frame times win over the flags given here.
  GameRun second = RunGame("--headless --seed 99 --fixed-dt 0.05 --frames 5000 --input '" + session + "'", replayed);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(ReadStored(replayed).record, ReadStored(played).record);
  EXPECT_EQ(ReadStored(played).record, kRoadRecord) << "the recorded session walked the whole road";
  EXPECT_EQ(StableLog(second.LogFile()), StableLog(first.LogFile()));
}

}  // namespace
