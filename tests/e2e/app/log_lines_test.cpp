#include <gtest/gtest.h>

#include <string>

#include "run_game.h"

// A line about an object is written exactly as given; --verbose names the object on the line
// after it, so the line itself still matches whole.
TEST(LogLinesTest, TheObjectOfALineIsNamedOnlyWithVerboseAndOnALineOfItsOwn) {
  const std::string line = "[info] Select Indicator Created From Resources ref\n";
  GameRun plain = RunGame("--headless --scene viewkit-demo --frames 60");
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  EXPECT_NE(plain.LogFile().find(line), std::string::npos) << plain.LogFile();
  EXPECT_EQ(plain.LogFile().find("    object: "), std::string::npos) << plain.LogFile();

  GameRun verbose = RunGame("--headless --scene viewkit-demo --frames 60 --verbose");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.LogFile().find(line + "    object: UISelectReticle\n"), std::string::npos) << verbose.LogFile();
}
