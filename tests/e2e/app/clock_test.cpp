#include <gtest/gtest.h>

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
