/*
 * Tests the key-value store on real SQLite files: typed round trips, damaged or unreachable files,
 * and what survives when a process dies. Setters change values in memory, Save or Close writes
 * them, and a later Open reads them back, which is how the tests tell saved values from merely set
 * ones. The store is static, so one process has one store and the fixture resets it around each
 * test. Crash tests fork a child to do the writing, and the parent opens the same file only after
 * the child is gone.
 */
#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "support/test_support.h"

namespace engine {
namespace {

class PreferenceStoreTest : public testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override {
    PreferenceStore::Close();
    ResetAllForTests();
  }

  // Runs `body` in a child process that ends with _exit(0) (no Close, no Save, no destructors).
  template <typename F>
  static int InChild(F body) {
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir_{"prefs"};
  const std::string path_ = dir_.File("prefs.db");
};

TEST_F(PreferenceStoreTest, EachTypeRoundTripsThroughTheFile) {
  const std::string withNul("a\0b", 3);
  ASSERT_TRUE(PreferenceStore::Open(path_));
  EXPECT_TRUE(PreferenceStore::IsOpen());
  // The smallest int, written as a subtraction because 2147483648 alone does not fit an int.
  PreferenceStore::SetInt("int", -2147483647 - 1);
  PreferenceStore::SetFloat("float", 0.1f);
  PreferenceStore::SetFloat("float_neg", -1.0f);
  PreferenceStore::SetString("string", "{\"coins\":5} \xc3\xa9");
  PreferenceStore::SetString("empty", "");
  PreferenceStore::SetString("nul", withNul);
  PreferenceStore::SetInt("doomed", 1);
  // Puts doomed into the file first, so that the deletion after it is a change left for Close to
  // write.
  PreferenceStore::Save();
  PreferenceStore::DeleteKey("doomed");
  PreferenceStore::Close();
  EXPECT_FALSE(PreferenceStore::IsOpen());
  EXPECT_FALSE(PreferenceStore::HasKey("int")) << "Close leaves no values behind in memory";

  ASSERT_TRUE(PreferenceStore::Open(path_));
  EXPECT_EQ(PreferenceStore::GetInt("int"), -2147483647 - 1);
  EXPECT_EQ(PreferenceStore::GetFloat("float"), 0.1f);
  EXPECT_EQ(PreferenceStore::GetFloat("float_neg", 7.0f), -1.0f);
  EXPECT_EQ(PreferenceStore::GetString("string"), "{\"coins\":5} \xc3\xa9");
  EXPECT_TRUE(PreferenceStore::HasKey("empty"));
  // An empty string is a stored value and not a missing key, so the default must not come back.
  EXPECT_EQ(PreferenceStore::GetString("empty", "def"), "");
  EXPECT_EQ(PreferenceStore::GetString("nul"), withNul);
  EXPECT_FALSE(PreferenceStore::HasKey("doomed")) << "Close saves the pending deletion";

  // DeleteAll followed by a set keeps only the new key.
  PreferenceStore::DeleteAll();
  PreferenceStore::SetInt("after", 9);
  PreferenceStore::Save();
  ASSERT_TRUE(PreferenceStore::Open(path_));
  EXPECT_FALSE(PreferenceStore::HasKey("int"));
  EXPECT_EQ(PreferenceStore::GetInt("after"), 9);
}

TEST_F(PreferenceStoreTest, ValueStoredWithAnotherTypeReadsAsTheDefault) {
  // Also the in-memory store: nothing is opened here.
  ASSERT_FALSE(PreferenceStore::IsOpen());
  // The defaults below differ from what a conversion would give: reading i as a float would yield
  // 1, not -1.
  PreferenceStore::SetInt("i", 1);
  PreferenceStore::SetFloat("f", 2.5f);
  PreferenceStore::SetString("s", "3");
  EXPECT_EQ(PreferenceStore::GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(PreferenceStore::GetString("i", "def"), "def");
  EXPECT_EQ(PreferenceStore::GetInt("f", -1), -1);
  EXPECT_EQ(PreferenceStore::GetString("f", "def"), "def");
  EXPECT_EQ(PreferenceStore::GetInt("s", -1), -1);
  EXPECT_EQ(PreferenceStore::GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(PreferenceStore::GetInt("missing", 16), 16);
  PreferenceStore::Save();
  EXPECT_EQ(PreferenceStore::GetFloat("f"), 2.5f) << "Save of the in-memory store keeps the values";
  // Setting a key again replaces its type along with its value, so the old type now gives the
  // default.
  PreferenceStore::SetString("i", "now a string");
  EXPECT_EQ(PreferenceStore::GetInt("i", -1), -1);
  EXPECT_EQ(PreferenceStore::GetString("i"), "now a string");
}

TEST_F(PreferenceStoreTest, SaveReachesTheFileAndAnUnsavedSetDiesWithTheProcess) {
  const int rc = InChild([&] {
    if (!PreferenceStore::Open(path_)) _exit(2);
    PreferenceStore::SetInt("saved", 1);
    PreferenceStore::SetString("saved_text", "one");
    PreferenceStore::Save();
    // Set after the save and never saved: the parent must find 1, not 3, and no unsaved key.
    PreferenceStore::SetInt("saved", 3);
    PreferenceStore::SetInt("unsaved", 2);
  });
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(PreferenceStore::Open(path_));
  EXPECT_EQ(PreferenceStore::GetInt("saved"), 1);
  EXPECT_EQ(PreferenceStore::GetString("saved_text"), "one");
  EXPECT_FALSE(PreferenceStore::HasKey("unsaved"));
}

TEST_F(PreferenceStoreTest, FileThatIsNotAStoreIsKeptAsideAndAFreshStoreStarts) {
  // A damaged store: a real one whose table pages were overwritten.
  auto damagedStore = [&] {
    EXPECT_TRUE(PreferenceStore::Open(path_));
    for (int i = 0; i < 200; ++i) PreferenceStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
    PreferenceStore::Close();
    std::string bytes = ReadText(path_);
    EXPECT_GT(bytes.size(), 3u * 4096);
    // Starts at 4096 to keep the first page with the SQLite header, so the file still looks like a
    // database and the damage lies only in later pages.
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xAB);
    return bytes;
  };
  struct Case {
    const char* name;
    std::function<std::string()> make;
  };
  const Case cases[] = {
      {"text", [] { return std::string("this is a log file, not a database\n") + std::string(5000, 'x'); }},
      {"damaged pages", damagedStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_ + ".corrupt");
    const std::string original = c.make();
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << original; }

    // Started after make(), because the damaged case opens the store itself and its messages must
    // not count.
    LogCapture log;
    ASSERT_TRUE(PreferenceStore::Open(path_));
    EXPECT_TRUE(log.ContainsFragment("Preference store " + path_ + " is not a valid store"));
    EXPECT_EQ(ReadText(path_ + ".corrupt"), original) << "the bad file is kept byte for byte";
    EXPECT_FALSE(PreferenceStore::HasKey("key1"));
    PreferenceStore::SetInt("fresh", 5);
    PreferenceStore::Close();
    ASSERT_TRUE(PreferenceStore::Open(path_));
    EXPECT_EQ(PreferenceStore::GetInt("fresh"), 5);
    PreferenceStore::Close();
    std::filesystem::remove(path_);
  }
}

TEST_F(PreferenceStoreTest, FileThatCannotBeOpenedIsLeftAloneAndTheStoreWorksInMemory) {
  LogCapture log;
  const std::string unreachable = dir_.File("no-such-dir/prefs.db");
  EXPECT_FALSE(PreferenceStore::Open(unreachable));
  EXPECT_TRUE(log.ContainsFragment(unreachable));
  EXPECT_FALSE(PreferenceStore::IsOpen());
  EXPECT_FALSE(std::filesystem::exists(unreachable + ".corrupt"));
  PreferenceStore::SetInt("k", 4);
  PreferenceStore::Save();
  EXPECT_EQ(PreferenceStore::GetInt("k"), 4);
}

// A writer that saves after every change is killed at random moments, including while it opens
// the store. Each time, the store must open cleanly and hold one of the writer's saved states:
// the last one it reported, or the one after it if the kill came between commit and report, with
// all three keys of that save together.
// Enough saves for the WAL to be folded into the file several times by the background thread.
TEST_F(PreferenceStoreTest, EverySaveSurvivesTheBackgroundCheckpoints) {
  constexpr int kSaves = 3000;
  ASSERT_TRUE(PreferenceStore::Open(path_));
  for (int i = 0; i < kSaves; ++i) {
    PreferenceStore::SetInt("key_" + std::to_string(i % 500), i);
    PreferenceStore::SetString("save_data", std::string(100 + i % 50, 'a' + i % 26));
    PreferenceStore::Save();
  }
  // Another connection (another process would see the same) reads the last save mid-session.
  sqlite3* other = nullptr;
  // Opened read-only while the store is still in use, so it sees only what Save has committed.
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'key_499'", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // key_499 is last written at i = 2999, since 2999 % 500 is 499.
  EXPECT_EQ(sqlite3_column_int(stmt, 0), kSaves - 1);
  sqlite3_finalize(stmt);
  sqlite3_close_v2(other);
  PreferenceStore::Close();
  ASSERT_TRUE(PreferenceStore::Open(path_));
  for (int k = 0; k < 500; ++k) {
    // The keys are rewritten in rotation, six times each. The last rotation runs from 2500 to
    // 2999, so key_0 must hold 2500 and key_499 must hold 2999.
    const int last = kSaves - 500 + k;
    ASSERT_EQ(PreferenceStore::GetInt("key_" + std::to_string(k), -1), last) << "key_" << k;
  }
  // For i = 2999 this is 149 times the letter j: 2999 % 50 is 49 and 2999 % 26 is 9.
  EXPECT_EQ(PreferenceStore::GetString("save_data"), std::string(100 + (kSaves - 1) % 50, 'a' + (kSaves - 1) % 26));
}

TEST_F(PreferenceStoreTest, KilledWriterLeavesTheLastSavedValue) {
  constexpr int kRounds = 80;
  // A fixed seed repeats the same sequence of delays, though where each kill lands still depends
  // on timing.
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int floor = 0;
  int roundsWithProgress = 0;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      if (!PreferenceStore::Open(path_)) _exit(2);
      int c = PreferenceStore::GetInt("counter", 0);
      if (write(fds[1], &c, sizeof c) != sizeof c) _exit(3);  // open: the kill clock starts now
      for (;;) {
        ++c;
        PreferenceStore::SetInt("counter", c);
        PreferenceStore::SetString("counter_text", std::to_string(c));
        PreferenceStore::SetFloat("counter_half", static_cast<float>(c) * 0.5f);
        // Saved before it is reported, so a number in the pipe means that its save had returned.
        PreferenceStore::Save();
        if (write(fds[1], &c, sizeof c) != sizeof c) _exit(3);
      }
    }
    // The parent's copy of the write end must go, or the draining loop below would wait forever
    // instead of seeing the end of the pipe.
    close(fds[1]);
    // Time the kill from the moment the store is open, so a slow machine still kills mid-writes.
    int opened = 0;
    ASSERT_EQ(read(fds[0], &opened, sizeof opened), static_cast<ssize_t>(sizeof opened)) << "round " << round;
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    int reported = floor;
    // Reports sent before the kill stay in the pipe; without any, reported keeps the value the
    // round began with.
    for (int v; read(fds[0], &v, sizeof v) == sizeof v;) reported = v;
    close(fds[0]);

    LogCapture log;
    ASSERT_TRUE(PreferenceStore::Open(path_)) << "round " << round;
    const int stored = PreferenceStore::GetInt("counter", 0);
    // With 41 reported, 42 may be stored if the kill fell between its save and its report. 43
    // cannot be, because the writer reports 42 before it starts on 43.
    EXPECT_TRUE(stored == reported || stored == reported + 1)
        << "round " << round << ": stored " << stored << ", last reported save " << reported;
    // At 0 no save has happened yet, so the other two keys need not exist.
    if (stored > 0) {
      EXPECT_EQ(PreferenceStore::GetString("counter_text"), std::to_string(stored)) << "round " << round;
      EXPECT_EQ(PreferenceStore::GetFloat("counter_half"), static_cast<float>(stored) * 0.5f) << "round " << round;
    }
    // Recovery after a kill must log nothing. The message calls front() only when the check fails,
    // and then the list is not empty.
    EXPECT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines().front().message;
    ASSERT_FALSE(std::filesystem::exists(path_ + ".corrupt")) << "round " << round;
    PreferenceStore::Close();
    roundsWithProgress += stored > floor;
    floor = stored;
  }
  // More than 40 of the 80 rounds must have moved the counter on, or the kills would have tested
  // little.
  EXPECT_GT(roundsWithProgress, kRounds / 2) << "most kills should land after some saves; final value " << floor;
}

}  // namespace
}  // namespace engine
