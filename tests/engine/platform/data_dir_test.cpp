/*
 * Runs the data directory and the file helpers against real files under a temporary root. One path
 * goes from choosing a directory to building file names in it; the other writes, reads, replaces
 * and deletes single files, with refusals shown as an empty result or false. The chosen directory
 * is kept behind static calls, so a later check sees what an earlier Set left.
 */
#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "support/test_support.h"

namespace engine {
namespace {

class DataDirTest : public testing::Test {
 protected:
  TempDir dir_{"datadir"};
  // Built from dir_, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::string root_ = dir_.path();
};

TEST_F(DataDirTest, SetCreatesNestedDirectoriesAndFilesLiveThere) {
  ASSERT_TRUE(DataDir::Set(root_ + "/a/b"));
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/a/b"));
  EXPECT_EQ(DataDir::Path(), root_ + "/a/b/");
  EXPECT_EQ(DataDir::File("location.json"), root_ + "/a/b/location.json");

  // A path that cannot be a directory keeps the current one.
  ASSERT_TRUE(WriteFileAtomic(root_ + "/plain", "x"));
  LogCapture log;
  EXPECT_FALSE(DataDir::Set(root_ + "/plain/sub"));
  EXPECT_EQ(DataDir::Path(), root_ + "/a/b/");
  EXPECT_TRUE(log.ContainsFragment(root_ + "/plain/sub"));
}

TEST_F(DataDirTest, DefaultIsTheUserDataPathForTheStudioAndProduct) {
  const std::string def = DataDir::Default();
  EXPECT_NE(def.find("Vesk Games/Orbit Cat/"), std::string::npos) << def;
}

TEST_F(DataDirTest, WriteThenReadAndReplaceLeavesNoTemporaryFile) {
  const std::string path = root_ + "/cache.json";
  EXPECT_FALSE(ReadFile(path).has_value()) << "missing file reads as none";
  // The length 11 is given because the text holds a null byte: 5 + 1 + 5 characters, where a plain
  // literal would stop at 5.
  ASSERT_TRUE(WriteFileAtomic(path, std::string("first\0bytes", 11)));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(ReadFile(path).value_or("<none>"), "second");
  EXPECT_FALSE(FileExists(path + ".tmp"));
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(DeleteFile(path));
  EXPECT_FALSE(WriteFileAtomic(root_ + "/missing-dir/x.json", "data"));
}

TEST_F(DataDirTest, ReadRefusesFilesOverTheLimitAndNamesThem) {
  const std::string path = root_ + "/big.json";
  ASSERT_TRUE(WriteFileAtomic(path, std::string(1001, 'a')));
  LogCapture log;
  EXPECT_EQ(ReadFile(path, 1001).value_or("").size(), 1001u) << "exactly the limit is fine";
  EXPECT_FALSE(ReadFile(path, 1000).has_value());
  EXPECT_TRUE(log.ContainsFragment(path)) << "the warning names the file";
  EXPECT_FALSE(ReadFile(root_).has_value()) << "a directory is not a file";
}

// A named pipe in a cache file's place (or its temporary's) must neither block nor crash.
TEST_F(DataDirTest, NamedPipesAreRefusedWithoutBlocking) {
  const std::string path = root_ + "/location.json";
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((path + ".tmp").c_str(), 0644), 0);
  // Shared by the test and the detached thread, so it stays alive if the wait below gives up while
  // the reader is still blocked. A joinable thread or a std::async future would end or hang the
  // test process there instead of reporting the failure.
  auto done = std::make_shared<std::promise<std::pair<bool, bool>>>();
  auto result = done->get_future();
  std::thread([done, path] {
    LogCapture log;
    const bool read = ReadFile(path).has_value();
    const bool logged = log.ContainsFragment(path);
    done->set_value({read, logged});
  }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "reading a pipe blocked";
  const auto [read, logged] = result.get();
  EXPECT_FALSE(read);
  EXPECT_TRUE(logged) << "the warning names the file";

  // The path is itself still a pipe here, so the read below gets the text only if the write put a
  // regular file in its place.
  ASSERT_TRUE(WriteFileAtomic(path, "{}")) << "a pipe left at the temporary name is replaced";
  EXPECT_EQ(ReadFile(path).value_or(""), "{}");
}

}  // namespace
}  // namespace engine
