// The splash as a player meets it: the age gate driven by arrows and Enter, the age kept for the
// next start, and Agree reaching scene 1 behind the fade.
#include <gtest/gtest.h>

#include "engine/platform/preference_store.h"
#include "run_game.h"

namespace {

// The "Age: N" label of the privacy panel, in pixels of the 540x960 screenshot (the reticle's
// pulse on the age buttons stays outside it).
constexpr int kLabelX = 195, kLabelY = 455, kLabelW = 150, kLabelH = 60;

std::vector<uint32_t> LabelPixels(const std::string& png) { return PngPixels(png, kLabelX, kLabelY, kLabelW, kLabelH); }

// Reads or writes an integer of a stopped game's preference store.
int StoredInt(const std::string& dataDir, const char* key, int missing = -1) {
  engine::PreferenceStore::Open(dataDir + "/prefs.db");
  int value = engine::PreferenceStore::GetInt(key, missing);
  engine::PreferenceStore::Close();
  return value;
}
void StoreInt(const std::string& dataDir, const char* key, int value) {
  engine::PreferenceStore::Open(dataDir + "/prefs.db");
  engine::PreferenceStore::SetInt(key, value);
  engine::PreferenceStore::Close();
}

// A key press (down, then up a frame later) at each frame given.
std::string Presses(const char* key, int first, int count, int every) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    int f = first + i * every;
    s += std::to_string(f) + " key_down " + key + "\n" + std::to_string(f + 1) + " key_up " + key + "\n";
  }
  return s;
}

std::string WriteScript(const std::string& dir, const std::string& text) {
  std::string path = dir + "/input.txt";
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST(SplashRun, TwentyMinusPressesStopAtSevenAndTheNextStartShowsIt) {
  std::string dir = FreshDir("splash-age");
  GameRun fresh = RunGame("--headless --frames 60 --screenshot '" + dir + "/fresh.png'", dir);
  ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
  EXPECT_EQ(StoredInt(dir, "user_age"), -1) << "showing the default stores nothing";

  // Agree is selected; Up three times reaches the age row, Left its minus, then Enter twenty times.
  std::string script = Presses("Up", 30, 3, 4) + Presses("Left", 42, 1, 4) + Presses("Return", 50, 20, 4);
  GameRun pressed = RunGame("--headless --frames 150 --input '" + WriteScript(dir, script) + "' --screenshot '" + dir +
                                "/pressed.png'",
                            dir);
  ASSERT_EQ(pressed.exitCode, 0) << pressed.output;
  EXPECT_EQ(StoredInt(dir, "user_age"), 7);

  GameRun next = RunGame("--headless --frames 60 --screenshot '" + dir + "/next.png'", dir);
  ASSERT_EQ(next.exitCode, 0) << next.output;
  const auto shownFresh = LabelPixels(dir + "/fresh.png");
  const auto shownPressed = LabelPixels(dir + "/pressed.png");
  const auto shownNext = LabelPixels(dir + "/next.png");
  ASSERT_EQ(shownFresh.size(), static_cast<size_t>(kLabelW * kLabelH));
  EXPECT_NE(shownFresh, shownPressed) << "the label changed from 16";
  EXPECT_EQ(shownPressed, shownNext) << "the next start shows the stored 7 again";
  EXPECT_EQ(StoredInt(dir, "user_age"), 7);
}

TEST(SplashRun, AgreeHandsTheHeldAgeToTheAdsAndFadesToTheMenu) {
  const std::string script = "30 key_down Return\n31 key_up Return\n";
  // Mid-fade: the screen is covered while scene 1 loads behind it.
  std::string covered = FreshDir("splash-covered");
  StoreInt(covered, "user_age", 250);
  GameRun mid = RunGame("--headless --frames 135 --input '" + WriteScript(covered, script) + "' --screenshot '" +
                            covered + "/covered.png'",
                        covered);
  ASSERT_EQ(mid.exitCode, 0) << mid.output;
  const auto frame = PngPixels(covered + "/covered.png", 0, 0, 540, 960);
  ASSERT_EQ(frame.size(), 540u * 960u);
  size_t dark = 0;
  for (uint32_t p : frame) dark += ((p & 0xff) < 8 && ((p >> 8) & 0xff) < 8 && ((p >> 16) & 0xff) < 8) ? 1 : 0;
  EXPECT_GT(dark, frame.size() * 99 / 100) << "fully covered in black";

  std::string dir = FreshDir("splash-agree");
  StoreInt(dir, "user_age", 250);  // an edited store
  GameRun run = RunGame("--headless --frames 240 --input '" + WriteScript(dir, script) + "' --screenshot '" + dir +
                            "/menu.png'",
                        dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  for (const char* line : {"[AdMediation] initialising with app key ", "[AdMediation] init success"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(StoredInt(dir, "user_age"), 100) << "the facade got the age held within 7..100";
  EXPECT_GT(ReadPng(dir + "/menu.png").distinctColours, 4) << "the menu is uncovered";
}
