// Sessions seen from outside: the app sent to the background and brought back by the input
// script while the clock jumps, the tracker's lines read from the log in order.
#include <gtest/gtest.h>

#include <vector>

#include "run_game.h"

namespace {

TEST(SessionsRun, AResumeAfterTheGapCountsASessionAndANewHourStartsItsCountAgain) {
  const std::string dir = FreshDir("sessions");
  {
    std::ofstream script(dir + "/input.txt");
    script << "60 pause\n61 clock +299\n62 resume\n"     // back within the 300 s gap
           << "100 pause\n101 clock +302\n102 resume\n"  // a new session
           << "140 pause\n141 clock +400\n142 resume\n"  // another, in the same hour
           << "180 pause\n181 clock +3600\n182 resume\n";  // the hourly window is over
  }
  GameRun run = RunGame("--headless --verbose --scene menu --frames 220 --clock 2026-12-23T10:00:00Z --input '" + dir +
                            "/input.txt'",
                        dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  const std::vector<std::string> lines = {
      "[SessionTracker] Resume occurred, but within same session window.",  // the first start
      "[SessionTracker] Resume occurred, but within same session window.",
      "[DEBUG] [reset_session_per_day] Reset occurred!",
      "[SessionTracker] New session started. Today: 1, This hour: 1",
      "[SessionTracker] New session started. Today: 2, This hour: 2",
      "[DEBUG] [reset_session_per_hour] Reset occurred!",
      "[SessionTracker] New session started. Today: 3, This hour: 1",
  };
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\n" << log;
    at = found + line.size();
  }
}

}  // namespace
