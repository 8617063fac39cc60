#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace {

class DataDirTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orbitcat-datadir-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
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

}  // namespace
}  // namespace engine
