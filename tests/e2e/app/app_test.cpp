/*
 * Runs the game as a separate process with various command lines and judges it from outside, by
 * exit code, printed output, log and the files it leaves in its data directory. The flag tests
 * compare the help text with the README and try bad and extreme values; the others play a few
 * frames headless and check the screenshot, the default save and scripted input. Each test starts
 * its own runs, so none depends on another's order.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "run_game.h"

namespace {

// The flags in the first column of the README's command-line table ("| `--frames N` | ...").
std::set<std::string> ReadmeFlags() {
  std::istringstream readme(ReadText(std::string(ORBITCAT_SOURCE_DIR) + "/README.md"));
  std::set<std::string> flags;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    // Each second-level heading switches the section on or off, so the table ends at the next one;
    // a "### " heading does not match and leaves it open.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
    if (!inSection || line.rfind("| `--", 0) != 0) continue;
    // Keeps the text between the first two bars, so flags mentioned in a description column are
    // not counted. The search below then takes each flag that opens a code span, which lets one
    // cell name several.
    std::string first = line.substr(1, line.find('|', 1) - 1);
    static const std::regex kFlag("`(--[a-z0-9-]+)");
    for (std::sregex_iterator it(first.begin(), first.end(), kFlag), end; it != end; ++it) flags.insert((*it)[1]);
  }
  return flags;
}

// The flags --help lists, one a line ("  --frames N    stop after ...").
std::set<std::string> HelpFlags(const std::string& help) {
  std::set<std::string> flags;
  // Exactly two spaces must precede the dashes, so a flag mentioned in a deeper-indented
  // continuation line is not taken for an entry.
  static const std::regex kFlag("^  (--[a-z0-9-]+)");
  std::istringstream in(help);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, kFlag)) flags.insert(m[1]);
  return flags;
}

}  // namespace

TEST(AppTest, HelpListsExactlyTheFlagsOfTheReadmeTable) {
  GameRun run = RunGame("--help");
  EXPECT_EQ(run.exitCode, 0);
  std::set<std::string> readme = ReadmeFlags(), help = HelpFlags(run.output);
  // With an empty set the first loop below would pass without checking anything, so a renamed
  // heading or a changed table layout has to stop the test here.
  ASSERT_GT(readme.size(), 10u) << "the README's command-line table was not found";
  for (const std::string& flag : readme)
    EXPECT_TRUE(help.count(flag)) << flag << " is in the README's table but not in --help:\n" << run.output;
  for (const std::string& flag : help)
    EXPECT_TRUE(readme.count(flag)) << flag << " is in --help but not in the README's table";
}

TEST(AppTest, UnknownFlagIsRefused) {
  GameRun run = RunGame("--no-such-flag");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("unknown option --no-such-flag"), std::string::npos) << run.output;
}

TEST(AppTest, MalformedOutOfRangeOrMissingFlagValuesStopWithTheUsage) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Messages are matched as substrings, so some rows give just the start. A negative number is
  // read as a value and fails on range, while a following flag such as --headless is not taken as
  // the value. 99999999999999999999 does not fit in 64 bits and is reported as not a whole number,
  // not as out of range.
  const Case cases[] = {
      {"--frames 6O", "option --frames needs a whole number (N), not \"6O\""},
      {"--frames 1.5", "option --frames needs a whole number"},
      {"--frames -5", "option --frames is out of range (1..1000000000): -5"},
      {"--frames 0", "option --frames is out of range"},
      {"--frames 99999999999999999999", "option --frames needs a whole number"},
      {"--headless --frames", "option --frames needs a value (N)"},
      {"--frames --headless", "option --frames needs a value (N)"},
      {"--frames=", "option --frames needs a value (N)"},
      {"--fixed-dt abc --seed x", "option --fixed-dt needs a number (S), not \"abc\""},
      {"--fixed-dt 0", "option --fixed-dt is out of range (0.001..1): 0"},
      {"--fixed-dt -0.02", "option --fixed-dt is out of range"},
      {"--fixed-dt 1e9", "option --fixed-dt is out of range"},
      {"--fixed-dt nan", "option --fixed-dt needs a number"},
      {"--seed x", "option --seed needs a whole number (N), not \"x\""},
      {"--seed -1", "option --seed is out of range (0..4294967295): -1"},
      {"--slow-frames 5ms", "option --slow-frames needs a number (MS)"},
      {"--slow-frames 100000", "option --slow-frames is out of range (0..1000)"},
      {"--scene", "option --scene needs a value (NAME)"},
      {"--headless=yes", "option --headless takes no value"},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(std::string("--headless ") + c.args);
    // Expectations rather than assertions, so one bad row does not hide the rows after it.
    EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(std::string("orbitcat: ") + c.message), std::string::npos)
        << c.args << ": expected \"" << c.message << "\" in:\n" << run.output;
    EXPECT_NE(run.output.find("Usage: orbitcat [options]"), std::string::npos) << c.args << ":\n" << run.output;
  }
}

TEST(AppTest, FlagValuesAtTheEdgesOfTheirRangesAreAccepted) {
  // This run takes the lowest --frames and --slow-frames with the highest --fixed-dt and --seed
  // (4294967295 is 2^32 - 1). The next one takes the lowest --fixed-dt and --seed, and also covers
  // the --flag=value spelling.
  GameRun run = RunGame("--headless --frames 1 --fixed-dt 1 --seed 4294967295 --slow-frames 0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  run = RunGame("--headless --frames=2 --fixed-dt=0.001 --seed=0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(AppTest, HeadlessRunWritesAScreenshotOfTheFirstScene) {
  std::string dir = FreshDir("shot");
  std::string shot = dir + "/out.png";
  GameRun run = RunGame("--headless --frames 60 --screenshot '" + shot + "'", dir);
  // A failed run may leave no picture, so stop before reading it.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 540);
  EXPECT_EQ(png.height, 960);
  EXPECT_GT(png.distinctColours, 2) << "the screenshot should show the scene, not a blank screen";
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/orbitcat.log"));
}

TEST(AppTest, FreshDataDirectoryStartsFromTheDefaultSaveRecord) {
  // No directory is passed, so this relies on RunGame supplying one without a save.
  GameRun run = RunGame("--headless --frames 5");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.LogFile().find("No save data found. Using default."), std::string::npos) << run.LogFile();
}

TEST(AppTest, ScriptedArrowsMoveTheUiSelectionAndEnterClicks) {
  std::string dir = FreshDir("ui");
  {
    // The inner scope closes the stream, so the script is fully on disk before the game opens it.
    std::ofstream script(dir + "/input.txt");
    // Each key is released a frame after it goes down, and presses are ten frames apart. Enter is
    // up at frame 61, well inside the 80-frame run, which leaves time for the click to reach the
    // log.
    script << "40 key_down Right\n41 key_up Right\n50 key_down Down\n51 key_up Down\n60 key_down Return\n61 key_up Return\n";
  }
  GameRun run = RunGame("--headless --scene ui-demo --frames 80 --input '" + dir + "/input.txt'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.LogFile().find("UI demo: clicked SOUND"), std::string::npos)
      << "Right selects the first button, Down moves to the one below it, Enter clicks:\n" << run.LogFile();
}
