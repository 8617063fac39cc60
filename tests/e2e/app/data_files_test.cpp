// The data directory as the game finds it on a player's device: things that are not regular
// files where the caches are, a log that has grown, and the remote documents' checker.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "run_game.h"

namespace fs = std::filesystem;

namespace {

// Press and release come one frame apart, at 30 and 31, well inside the 300 frames of the run that
// uses them.
const char* kAgree = "30 key_down Return\n31 key_up Return\n";

// The script goes beside the data directory, not in it: for /tmp/a it lands in /tmp/a-input.txt.
// The directory must already exist, since the path climbs out of it through "..". Callers put the
// returned path into a shell command unquoted, so it must hold no spaces.
std::string WriteScript(const std::string& dir, const std::string& text) {
  const std::string path = dir + "/../" + fs::path(dir).filename().string() + "-input.txt";
  // The unnamed stream closes at the end of this statement, so the text is on disk before a game
  // is started on it.
  std::ofstream(path) << text;
  return path;
}

// lstat looks at the entry itself, so a symbolic link to a regular file gives false, as does a
// missing path.
bool IsRegular(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(DataFilesTest, PipesAndDirectoriesInPlaceOfTheDataFilesGiveALogLineAndTheDefault) {
  // The log is put in the way too, but its message is worded differently, so it is checked apart
  // from the other four.
  const char* files[] = {"location.json", "remote_settings_cache.json", "ecpm_config_cache.json", "advertising_id.txt",
                         "orbitcat.log"};
  for (const char* kind : {"pipe", "directory"}) {
    const std::string dir = FreshDir("special");
    for (const char* f : files) {
      const std::string path = dir + "/" + f;
      ASSERT_EQ(std::string(kind) == "pipe" ? ::mkfifo(path.c_str(), 0644) : ::mkdir(path.c_str(), 0755), 0) << path;
    }
    // Agree on the splash, so the ad SDK starts and asks for the advertising id.
    GameRun run = RunGame("--headless --frames 300 --input " + WriteScript(dir, kAgree), dir);
    // Opening a pipe that has no writer normally blocks, and RunGame waits for the end of output
    // without a time limit, so a game that blocked there would hang this test instead of failing
    // it.
    ASSERT_EQ(run.exitCode, 0) << kind << ":\n" << run.output;
    // The messages are sought in the captured output because the log's own path is a pipe or a
    // directory here.
    for (const char* f : {"location.json", "remote_settings_cache.json", "ecpm_config_cache.json", "advertising_id.txt"})
      EXPECT_NE(run.output.find("Could not read " + dir + "/" + f + " (not a regular file)."), std::string::npos)
          << kind << " " << f << ":\n" << run.output;
    // The two remote caches report the failure a second time under their own tag, besides the
    // general line checked above.
    EXPECT_NE(run.output.find("[RemoteSettings] Failed to load cache: could not read"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[RemoteSettings] Failed to read cached ECPM config: could not read"), std::string::npos);
    EXPECT_NE(run.output.find("Log file " + dir + "/orbitcat.log "), std::string::npos) << run.output;
    // The lookups went on as without a cache: the service was asked (and is offline here).
    EXPECT_NE(run.output.find("Failed to get location data: "), std::string::npos) << run.output;
    if (std::string(kind) == "pipe") {
      // A pipe is replaced by the file written in its place; a directory stays where it is.
      EXPECT_TRUE(IsRegular(dir + "/advertising_id.txt"));
      EXPECT_TRUE(IsRegular(dir + "/location.json"));
    }
  }
}

TEST(DataFilesTest, AFullLogIsKeptBesideTheNewOne) {
  const std::string dir = FreshDir("log");
  {
    std::ofstream old(dir + "/orbitcat.log");
    // 99 characters and the newline make 100 bytes a line, which the exact size check below relies
    // on.
    const std::string line(99, 'o');
    for (int i = 0; i < 11000; ++i) old << line << '\n';  // 1.1 MB
  }
  GameRun run = RunGame("--headless --frames 5", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Equality shows that the old log was moved whole, with nothing cut off or added first.
  EXPECT_EQ(fs::file_size(dir + "/orbitcat.log.1"), 11000u * 100u);
  EXPECT_LT(fs::file_size(dir + "/orbitcat.log"), 100000u);
  EXPECT_NE(run.LogFile().find("Failed to get location data"), std::string::npos) << run.LogFile();
}

TEST(DataFilesTest, DataDirFlagLeavesTheDefaultDirectoryAlone) {
  const std::string home = FreshDir("home");
  const char* oldHome = std::getenv("HOME");
  // Copied before the environment changes, because setenv and unsetenv may invalidate what getenv
  // returned.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("HOME", home.c_str(), 1);
  // The game inherits this environment, and a set XDG_DATA_HOME could lead default data away from
  // the watched home.
  unsetenv("XDG_DATA_HOME");
  GameRun run = RunGame("--headless --frames 5");
  // This comes before the ASSERT, whose early return would leave later tests with the temporary
  // home.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Proves that the run did store data, so an empty home means more than a run that wrote nothing.
  EXPECT_TRUE(fs::exists(run.dataDir + "/prefs.db"));
  EXPECT_TRUE(fs::is_empty(home)) << "something was created under " << home;
}

TEST(DataFilesTest, CheckRemotePassesTheCommittedDocuments) {
  for (const char* doc : {"remote/remote/orbit_cat.json", "remote/remote/ecpm.json"}) {
    GameRun run = RunGame(std::string("--check-remote ") + ORBITCAT_SOURCE_DIR + "/" + doc);
    EXPECT_EQ(run.exitCode, 0) << doc << ":\n" << run.output;
    // The leading space matters: without it "10 unknown" would match as well.
    EXPECT_NE(run.output.find(" 0 unknown, 0 unconvertible: ok"), std::string::npos) << run.output;
  }
}

TEST(DataFilesTest, CheckRemoteFailsOnUnknownKeysAndUnconvertibleValues) {
  // The line is sought as a substring, so a case may give only the part that matters to it.
  struct Case {
    const char* doc;
    int exitCode;
    const char* line;
  };
  // Both results are checked per document, so a refusal for the wrong reason still fails. For
  // example, 1e12 is a valid number but exceeds a 32-bit int's 2147483647, and its line must say
  // so.
  const Case cases[] = {
      {R"({"session_gap": 600})", 0, R"(ok   "session_gap": known int, 600 converts, the game uses 600)"},
      {R"({"session_gap": "10 min"})", 1,
       R"(FAIL "session_gap": known int, "10 min" does not convert (not convertible to int), the game uses its default, 300)"},
      {R"({"reward_ads_enable": "yes"})", 1, R"(FAIL "reward_ads_enable": known bool, "yes" does not convert)"},
      {R"({"max_screen_ads_per_day": 1e12})", 1, R"(FAIL "max_screen_ads_per_day": known int, 1000000000000.0 does not)"},
      {R"({"ads_b_-1": "True", "ads_b_42": false})", 0, R"(ok   "ads_b_42": known bool, false converts, the game uses False)"},
      {R"({"ads_b_x": true})", 1, R"(FAIL "ads_b_x": unknown key)"},
      {R"({"sesion_gap": 300})", 1, R"(FAIL "sesion_gap": unknown key, the game never reads it)"},
      {R"({"ecpm_config_url": "file:///etc/passwd"})", 1, R"(does not convert (not an http or https address))"},
      {R"({"min_score": 11})", 0, R"(--   "use_conditional": not in the document, the game uses its default, False)"},
      {R"({"default": [0.3, 0.2, 0.01], "us": [1, 0.5]})", 1,
       R"(FAIL "us": known, [1,0.5] does not convert (2 elements, at least 3 needed))"},
      {R"({"default": [0.3, "x", 0.01]})", 1, R"(element 1 (interstitial) is not a number)"},
      {R"({"USA": [1, 2, 3]})", 1, R"(FAIL "USA": unknown key, not "default" or a lower-case two-letter country code)"},
      {R"([1, 2, 3])", 1, "not a JSON object the game would accept"},
      {"{\"a\":", 1, "not a JSON object the game would accept"},
  };
  const std::string dir = FreshDir("check");
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir + "/doc" + std::to_string(n++) + ".json";
    std::ofstream(path) << c.doc;
    GameRun run = RunGame("--check-remote " + path);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.doc << ":\n" << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << c.doc << ": no line\n  " << c.line << "\nin\n" << run.output;
  }
  // /dev/zero never reaches an end of file, so the checker has to give up on it without reading it
  // all.
  GameRun pipe = RunGame("--check-remote /dev/zero");
  EXPECT_EQ(pipe.exitCode, 1) << pipe.output;
}
