#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

std::string ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "orbitcat-log-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

}  // namespace

TEST(LogFileTest, ALongRunKeepsTheLogUnderItsBoundWithThePreviousFileBeside) {
  const std::string dir = ScratchDir();
  const std::string path = dir + "/orbitcat.log";
  Debug::SetLogFile(path);
  const std::string line(200, 'x');
  for (int i = 0; i < 12000; ++i) Debug::Log(line + std::to_string(i));  // about 2.5 MB
  Debug::Log("last line");
  Debug::SetLogFile("");
  const auto limit = 1u << 20;
  EXPECT_LE(fs::file_size(path), limit);
  EXPECT_LE(fs::file_size(path + ".1"), limit + 300);
  EXPECT_GT(fs::file_size(path + ".1"), limit - 300);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("[info] last line\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(path + ".2"));
}

TEST(LogFileTest, APipeInPlaceOfTheLogIsRefusedWithoutBlocking) {
  const std::string dir = ScratchDir();
  const std::string path = dir + "/orbitcat.log";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  engine::LogCapture cap;
  Debug::SetLogFile(path);
  Debug::Log("still logging");
  Debug::SetLogFile("");
  EXPECT_TRUE(cap.ContainsFragment("Log file " + path + " could not be opened")) << cap.lines().size();
  EXPECT_TRUE(cap.Contains("still logging"));
}

// The audio device's exit handler may report a device that finished opening only at exit, after
// the main thread's own objects were destroyed; a thread's last objects log as they go, too.
TEST(LogFileTest, ALineWrittenAfterItsThreadsObjectsWereDestroyedIsWrittenWhole) {
  const std::string dir = ScratchDir();
  const std::string path = dir + "/orbitcat.log";
  Debug::SetLogFile(path);
  const std::string late(120, 'z');
  std::thread([&late] {
    struct LogsWhenGone {
      const std::string& text;
      ~LogsWhenGone() { Debug::LogWarning(text); }
    };
    // Made before this thread's first line, so destroyed after what that line keeps.
    thread_local LogsWhenGone last{late};
    (void)last;
    Debug::Log(std::string(80, 'a'));
  }).join();
  Debug::SetLogFile("");
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("[warning] " + late + "\n"), std::string::npos);
}

// A parser's error quotes the bytes it stopped at, and a garbage file's bytes are no text.
TEST(LogFileTest, BytesThatAreNotTextReachTheLogAsReplacementCharacters) {
  const std::string dir = ScratchDir();
  const std::string path = dir + "/orbitcat.log";
  Debug::SetLogFile(path);
  // A stray byte, a cut sequence, an overlong '/', a surrogate, then text that stays as it is.
  Debug::LogWarning("bad \xff|\xe2\x82|\xc0\xaf|\xed\xa0\x80| caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1");
  Debug::SetLogFile("");
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string r = "\xef\xbf\xbd";
  EXPECT_NE(text.find("[warning] bad " + r + "|" + r + r + "|" + r + r + "|" + r + r + r +
                      "| caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1\n"),
            std::string::npos)
      << text;
}
