#include <gtest/gtest.h>

#include "run_game.h"

TEST(AppTest, HelpListsEveryFlag) {
  GameRun run = RunGame("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag : {"--help", "--version", "--headless", "--frames", "--fixed-dt", "--seed", "--screenshot",
                           "--scene", "--input", "--data-dir", "--device", "--remote-host", "--geo-host",
                           "--slow-frames", "--dev", "--verbose"})
    EXPECT_NE(run.output.find(flag), std::string::npos) << flag << " missing from --help:\n" << run.output;
}

TEST(AppTest, UnknownFlagIsRefused) {
  GameRun run = RunGame("--no-such-flag");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("unknown option --no-such-flag"), std::string::npos) << run.output;
}

TEST(AppTest, HeadlessRunWritesAScreenshotOfTheFirstScene) {
  std::string dir = FreshDir("shot");
  std::string shot = dir + "/out.png";
  GameRun run = RunGame("--headless --frames 60 --screenshot '" + shot + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 540);
  EXPECT_EQ(png.height, 960);
  EXPECT_GT(png.distinctColours, 2) << "the screenshot should show the scene, not a blank screen";
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/orbitcat.log"));
}

TEST(AppTest, FreshDataDirectoryStartsFromTheDefaultSaveRecord) {
  GameRun run = RunGame("--headless --frames 5");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.LogFile().find("No save data found. Using default."), std::string::npos) << run.LogFile();
}

TEST(AppTest, ScriptedArrowsMoveTheUiSelectionAndEnterClicks) {
  std::string dir = FreshDir("ui");
  {
    std::ofstream script(dir + "/input.txt");
    script << "40 key_down Right\n41 key_up Right\n50 key_down Down\n51 key_up Down\n60 key_down Return\n61 key_up Return\n";
  }
  GameRun run = RunGame("--headless --scene ui-demo --frames 80 --input '" + dir + "/input.txt'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.LogFile().find("UI demo: clicked SOUND"), std::string::npos)
      << "Right selects the first button, Down moves to the one below it, Enter clicks:\n" << run.LogFile();
}
