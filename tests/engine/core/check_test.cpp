/*
 * Exercises ENGINE_CHECK in both modes: logging one error line and yielding false, or ending the
 * process. The abort switch is shared by the whole process, so the fixture turns it off before
 * each test and on again afterwards.
 */
#include "engine/core/check.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Test runs abort on a failed check; these switch it to logging to see the line.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { Checks::SetAbortOnFailure(false); }
  void TearDown() override { Checks::SetAbortOnFailure(true); }
};

TEST_F(CheckTest, AFailedCheckNamesTheMistakeWhereItWasMadeAndIsFalse) {
  LogCapture log;
  int evaluated = 0;
  EXPECT_TRUE(ENGINE_CHECK(++evaluated == 1, "never seen"));
  EXPECT_TRUE(log.lines().empty());
  // The failing check has to stay on the very next line, since its line number is part of the
  // expected message.
  const int line = __LINE__ + 1;
  EXPECT_FALSE(ENGINE_CHECK(++evaluated == 1, "a widget needs a frame"));
  EXPECT_EQ(evaluated, 2) << "the condition is evaluated once per check";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].message,
            std::string("Check failed: a widget needs a frame (") + __FILE__ + ":" + std::to_string(line) + ")");
}

TEST_F(CheckTest, TestRunsStopAtAFailedCheck) {
  // Undoes the fixture's SetUp; EXPECT_DEATH runs the check in a child process, so the abort
  // doesn't end the test run.
  Checks::SetAbortOnFailure(true);
  EXPECT_DEATH(ENGINE_CHECK(false, "two clocks installed"), "Check failed: two clocks installed");
}

}  // namespace
}  // namespace engine
