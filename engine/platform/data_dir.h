// The app's private data directory and small file helpers for the cache files in it.
//   DataDir::Set("/tmp/run1");  std::string p = DataDir::File("location.json");
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataDir {
 public:
  // Uses `dir` (created if missing) as the data directory.
  static bool Set(const std::string& dir);
  // The platform default: SDL's pref path for "Vesk Games" / "Orbit Cat".
  static std::string Default();
  // The current directory, with a trailing '/'; the default until Set is called.
  static const std::string& Path();
  // Path of a file in the data directory.
  static std::string File(std::string_view name);
};

// Whole-file reads and writes. Reads refuse files larger than maxBytes (none is returned and a
// warning logged); a missing file is none without a warning. Writes go to "<path>.tmp", renamed
// over the target, so a crash leaves the old or the new content, never half of it (no fsync).
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes = 1 << 20);
bool WriteFileAtomic(const std::string& path, std::string_view data);
// True when a regular file is at `path`.
bool FileExists(const std::string& path);
// True when anything (a file, a directory, a pipe, a dangling link) is at `path`.
bool PathExists(const std::string& path);
// Appends `data` to the regular file at `path` (created if missing), never blocking: a pipe, a
// directory or a device in its place is refused with a warning. False when nothing was written.
bool AppendFile(const std::string& path, std::string_view data);
// True when the file was there and is now removed.
bool DeleteFile(const std::string& path);

}  // namespace engine
