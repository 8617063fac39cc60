#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/preference_store.h"
#include "run_game.h"

TEST(ClockFlag, TheClockStartsWhereToldFollowsTheFramesAndJumpsByScript) {
  std::string dir = FreshDir("clock");
  {
    std::ofstream script(dir + "/input.txt");
    script << "120 clock +3600\n125 clock -7200.5\n126 clock soon\n";
  }
  GameRun run = RunGame("--headless --scene test --frames 130 --clock 2026-12-26T09:00:00Z --input '" + dir +
                            "/input.txt'",
                        dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  for (const char* line : {"Clock starts at 2026-12-26T09:00:00.0000000Z",
                           // frame 120 of 1/60 s is two seconds in
                           "Clock moved by +3600 s: 2026-12-26T10:00:02.0000000Z",
                           "Clock moved by -7200.5 s: 2026-12-26T08:00:01.5833333Z",
                           "Input script: clock needs +S or -S seconds, not 'soon'."})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(ClockFlag, ATimeThatIsNotUtcIsRefused) {
  for (const char* bad : {"tomorrow", "2026-12-26T09:00:00+02:00", "2026-13-01T00:00:00Z"}) {
    GameRun run = RunGame(std::string("--headless --frames 1 --clock '") + bad + "'");
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_NE(run.output.find("--clock needs a UTC time"), std::string::npos) << run.output;
  }
}

namespace {

int StoredInt(const std::string& dir, const char* key) {
  if (!engine::PreferenceStore::Open(dir + "/prefs.db")) return -100;
  int value = engine::PreferenceStore::GetInt(key, -1);
  engine::PreferenceStore::Close();
  return value;
}

std::string StoredText(const std::string& dir, const char* key) {
  if (!engine::PreferenceStore::Open(dir + "/prefs.db")) return "<no store>";
  std::string value = engine::PreferenceStore::GetString(key, "<absent>");
  engine::PreferenceStore::Close();
  return value;
}

}  // namespace

// A day of play stamps the windows, the pause and the cooldowns; the next launch has the clock a
// day earlier, so every stamp lies in the future. They count as expired: a new session, fresh
// windows, and screen ads again within minutes instead of a day later.
TEST(ClockFlag, ALaunchADayBackCountsASessionAndKeepsNoAdBlocked) {
  const std::string dir = FreshDir("clock-back");
  std::ofstream(dir + "/play.txt") << "60 key_down Return\n61 key_up Return\n";  // the menu's PLAY
  auto play = [&](const std::string& clock) {
    std::filesystem::remove(dir + "/orbitcat.log");
    return RunGame("--headless --no-draw --verbose --autoplay --scene menu --seed 2 --frames 45000 --clock " + clock +
                       " --input '" + dir + "/play.txt'",
                   dir);
  };
  GameRun first = play("2026-12-23T10:00:00Z");  // a Wednesday: two screen ads an hour
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(StoredInt(dir, "interstitial_count_hour"), 2) << "the first launch fills the hourly window\n"
                                                          << first.LogFile();

  GameRun back = play("2026-12-22T10:00:00Z");
  ASSERT_EQ(back.exitCode, 0) << back.output;
  const std::string log = back.LogFile();
  EXPECT_NE(log.find("[SessionTracker] New session started. Today: 1, This hour: 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Attempting to load interstitial ad..."), std::string::npos) << log;
  EXPECT_EQ(StoredText(dir, "interstitial_daily_reset").substr(0, 10), "2026-12-22") << "the daily window restarted";
  EXPECT_GE(StoredInt(dir, "interstitial_count_daily"), 1) << "a screen ad was shown in the new window\n" << log;
}
