// The level column through the binary: every committed chunk file loads, one chunk of each tier is
// placed 10 units above the last, and the picture climbs with them.
#include <gtest/gtest.h>

#include <string>

#include "run_game.h"

TEST(ChunksDemoTest, EveryChunkFileLoadsAndEachTierIsPlacedInTurn) {
  std::string dir = FreshDir("chunks");
  GameRun run = RunGame("--headless --scene chunks-demo --seed 5 --frames 240 --screenshot '" + dir + "/top.png'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log = run.LogFile();
  EXPECT_EQ(log.find("[Levels]"), std::string::npos) << "no file skipped, no tier empty:\n" << log;
  const char* slots[] = {"at y = 2.5", "at y = 12.5", "at y = 22.5", "at y = 32.5", "at y = 42.5"};
  size_t last = 0;
  for (int t = 0; t < 5; ++t) {
    size_t at = log.find("[ChunksDemo] Tier " + std::to_string(t + 1) + ": tier" + std::to_string(t + 1) + "_");
    ASSERT_NE(at, std::string::npos) << "tier " << t + 1 << "\n" << log;
    EXPECT_NE(log.find(slots[t], at), std::string::npos) << log;
    EXPECT_GE(at, last);
    last = at;
  }
  Png png = ReadPng(dir + "/top.png");
  EXPECT_EQ(png.width, 540);
  EXPECT_GT(png.distinctColours, 8) << "planets, coins and the field drawn";
}
