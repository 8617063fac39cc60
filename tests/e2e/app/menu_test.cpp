// The main menu through the binary (--scene menu), driven by scripted keys or controller buttons
// only, as on a TV: browse, buy, wear, browse to a locked skin and back out, switch sound off,
// and quit through the question.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/preference_store.h"
#include "run_game.h"

namespace {

using engine::PreferenceStore;

// One step of the road: a frame and a control, named as on a keyboard.
struct Step {
  int frame;
  const char* control;  // up down left right enter back
};

const std::vector<Step> kRoad = {
    {60, "down"},    {70, "left"},   {80, "enter"},                      // main: SKINS opens the shop
    {120, "right"},  {130, "enter"},                                     // next: luna, locked
    {160, "down"},   {170, "enter"}, {190, "enter"},                     // buy it, then wear it
    {240, "down"},   {245, "enter"},                                     // sound off
    {250, "left"},   {260, "enter"}, {300, "right"}, {310, "enter"},     // shop again: shadow, locked
    {320, "back"},                                                       // back out of the shop
    {360, "back"},   {400, "left"},  {410, "enter"},                     // quit question: QUIT
};

std::string Script(const std::map<std::string, std::string>& controls, const char* pressKind,
                   const char* releaseKind) {
  std::string out;
  for (const Step& s : kRoad) {
    const std::string& c = controls.at(s.control);
    out += std::to_string(s.frame) + " " + pressKind + " " + c + "\n";
    out += std::to_string(s.frame + 1) + " " + releaseKind + " " + c + "\n";
  }
  return out;
}

void SeedRecord(const std::string& dir, const std::string& text) {
  ASSERT_TRUE(PreferenceStore::Open(dir + "/prefs.db"));
  PreferenceStore::SetString("save_data", text);
  PreferenceStore::Save();
  PreferenceStore::Close();
}

struct Stored {
  std::string record;
  int sound = -1;
};

Stored ReadStored(const std::string& dir) {
  Stored s;
  if (!PreferenceStore::Open(dir + "/prefs.db")) return s;
  s.record = PreferenceStore::GetString("save_data", "<absent>");
  s.sound = PreferenceStore::GetInt("sound_enable", -1);
  PreferenceStore::Close();
  return s;
}

TEST(MenuRoad, KeysOrControllerButtonsAloneBrowseBuyGoBackAndQuit) {
  const std::map<std::string, std::string> keys = {{"up", "Up"},       {"down", "Down"},     {"left", "Left"},
                                                   {"right", "Right"}, {"enter", "Return"}, {"back", "Escape"}};
  const std::map<std::string, std::string> pad = {{"up", "up"},       {"down", "down"}, {"left", "left"},
                                                  {"right", "right"}, {"enter", "a"},   {"back", "b"}};
  struct Way {
    const char* name;
    std::string script;
  };
  const std::vector<Way> ways = {{"keyboard", Script(keys, "key_down", "key_up")},
                                 {"controller", Script(pad, "button_down", "button_up")}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    std::string dir = FreshDir("menu");
    SeedRecord(dir, R"({"highScore":12,"coins":60,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":["tom"]})");
    std::ofstream(dir + "/road.txt") << way.script;
    std::string shot = dir + "/never.png";
    GameRun run = RunGame("--headless --scene menu --frames 1500 --screenshot '" + shot + "' --input '" + dir +
                              "/road.txt'",
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "the quit button ends the app before the frame limit";
    Stored stored = ReadStored(dir);
    EXPECT_EQ(stored.record,
              R"({"highScore":12,"coins":10,"tutorialCompleted":false,"current_skin":"luna","unlockedSkins":["tom","luna"]})")
        << run.LogFile();
    EXPECT_EQ(stored.sound, 0);
  }
}

}  // namespace

namespace {

TEST(MenuRoad, StartedDirectlyTheMenuStartsTheAdsAndAnalyticsAsTheSplashWould) {
  GameRun run = RunGame("--headless --scene menu --frames 120");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log = run.LogFile();
  EXPECT_NE(log.find("[AdMediation] init success"), std::string::npos) << log;
  EXPECT_NE(log.find("[Analytics] collection on"), std::string::npos) << log;
}

}  // namespace
