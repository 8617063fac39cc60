#include "engine/platform/data_dir.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kStudioName = "Vesk Games";
constexpr const char* kProductName = "Orbit Cat";
// Used when SDL cannot give a pref path (no HOME, unwritable data home).
constexpr const char* kFallbackDir = "./";

struct DirState {
  bool set = false;
  std::string path;
};

DirState& State() {
  static DirState s;
  return s;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

bool DataDir::Set(const std::string& dir) {
  if (dir.empty()) {
    Debug::LogWarning("Data directory: an empty path was given; keeping " + Path());
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    Debug::LogWarning("Data directory " + dir + " could not be created" + (ec ? " (" + ec.message() + ")" : "") +
                      "; keeping " + Path());
    return false;
  }
  auto& s = State();
  s.path = WithSlash(dir);
  s.set = true;
  return true;
}

std::string DataDir::Default() {
  char* pref = SDL_GetPrefPath(kStudioName, kProductName);
  if (!pref) {
    Debug::LogWarning(std::string("Data directory: no user data path (") + SDL_GetError() + "); using " +
                      kFallbackDir);
    return kFallbackDir;
  }
  std::string dir = WithSlash(pref);
  SDL_free(pref);
  return dir;
}

const std::string& DataDir::Path() {
  auto& s = State();
  if (!s.set) {
    s.path = Default();
    s.set = true;
  }
  return s.path;
}

std::string DataDir::File(std::string_view name) { return Path() + std::string(name); }

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
  // Non-blocking, so a named pipe or a device in the file's place cannot hang the open; the
  // regular-file check below turns those away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) Debug::LogWarning("Could not open " + path + " (" + ErrnoText() + ").");
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Debug::LogWarning("Could not read " + path + " (not a regular file).");
    ::close(fd);
    return std::nullopt;
  }
  auto tooLarge = [&] {
    Debug::LogWarning("File " + path + " is larger than " + std::to_string(maxBytes) + " bytes; not read.");
    ::close(fd);
    return std::nullopt;
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

  // Read to the end rather than trusting the size: the file may have grown since fstat.
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogWarning("Could not read " + path + " (" + ErrnoText() + ").");
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  const std::string tmp = path + ".tmp";
  // The temporary name is ours: whatever lies there (a stale file, a named pipe) goes, and the
  // file is created afresh, never opened blocking.
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogWarning("Could not write " + path + " (" + ErrnoText() + ").");
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  std::string reason = ok ? "" : ErrnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = ErrnoText();
  }
  // No fsync (this runs on frames): a killed process leaves the old or the new file, never half
  // of one; a power cut right after may lose the new content.
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = ErrnoText();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Debug::LogWarning("Could not write " + path + " (" + reason + ").");
  }
  return ok;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool AppendFile(const std::string& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogWarning("Could not write " + path + " (" + ErrnoText() + ").");
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Debug::LogWarning("Could not write " + path + " (not a regular file).");
    ::close(fd);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == data.size();
  if (!ok) Debug::LogWarning("Could not write " + path + " (" + ErrnoText() + ").");
  ::close(fd);
  return ok;
}

bool DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno != ENOENT) Debug::LogWarning("Could not delete " + path + " (" + ErrnoText() + ").");
  return false;
}

}  // namespace engine
