#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/object.h"

namespace engine {
namespace {

// The log file is kept under this size: past it, the file becomes "<name>.1" (replacing the one
// before) and a new file starts, at start-up or in the middle of a run.
constexpr long kMaxLogFileBytes = 1 << 20;

struct LogState {
  std::mutex mutex;  // curl or audio threads never log, but a test helper thread may
  FILE* file = nullptr;
  std::string path;
  long fileBytes = 0;
  bool toStderr = true;
  bool showContext = false;
  int nextSink = 1;
  std::vector<std::pair<int, Debug::Sink>> sinks;
};

// Never destroyed: exit handlers still log.
LogState& State() {
  static LogState& s = *new LogState;
  return s;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

// Opens s.path for appending without ever blocking (a pipe or a device in its place is refused),
// moving a file that is already full aside first. Returns why it failed, or empty.
std::string OpenLogFile(LogState& s) {
  struct stat st {};
  if (::stat(s.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kMaxLogFileBytes)
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
  const int fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return std::string("could not be opened (") + std::strerror(errno) + ")";
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "is not a regular file";
  }
  // A full log that could not be moved aside starts over rather than growing.
  if (st.st_size >= kMaxLogFileBytes && ::ftruncate(fd, 0) == 0) st.st_size = 0;
  s.file = ::fdopen(fd, "a");
  if (!s.file) {
    ::close(fd);
    return std::string("could not be opened (") + std::strerror(errno) + ")";
  }
  s.fileBytes = static_cast<long>(st.st_size);
  return "";
}

// The length of the UTF-8 sequence that starts at `text[i]`, or 0 when it is not one (a stray
// byte, a cut or overlong sequence, a surrogate).
size_t Utf8Length(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t n = 0;
  uint32_t least = 0;
  if ((c & 0xE0) == 0xC0) n = 2, least = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, least = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, least = 0x10000;
  else return 0;
  if (i + n > text.size()) return 0;
  uint32_t point = c & (0x7Fu >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    point = point << 6 | (d & 0x3Fu);
  }
  return point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ? 0 : n;
}

// `to` = `text` with every byte that is not part of a UTF-8 sequence as U+FFFD, so the log stays
// readable text whatever a message quotes (a parser's error shows the bytes it stopped at).
void AssignUtf8(std::string& to, std::string_view text) {
  size_t i = 0, n = 0;
  while (i < text.size() && (n = Utf8Length(text, i)) > 0) i += n;
  to.assign(text.substr(0, i));
  for (; i < text.size(); i += n > 0 ? n : 1) {
    n = Utf8Length(text, i);
    if (n > 0) to.append(text.substr(i, n));
    else to.append("\xEF\xBF\xBD");
  }
}

void WriteToFile(LogState& s, const char* tag, const LogLine& line, bool context) {
  int n = std::fprintf(s.file, "[%s] %s\n", tag, line.message.c_str());
  if (context) n += std::fprintf(s.file, "%s%s\n", kContextPrefix, line.context.c_str());
  std::fflush(s.file);
  if (n > 0) s.fileBytes += n;
  if (s.fileBytes >= kMaxLogFileBytes) {
    std::fclose(s.file);
    s.file = nullptr;
    OpenLogFile(s);  // on failure the rest of the run logs to stderr only
  }
}

}  // namespace

void Debug::Log(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Debug::Write(LogLevel level, std::string_view message, const Object* context) {
  // The line is built in a buffer kept per thread, so a line in the middle of play allocates
  // nothing once lines as long were written; a sink that logs gets a line of its own.
  // A line written after this thread's objects were destroyed (an exit handler, another
  // object's destructor at thread exit) gets a line of its own too: the kept one is gone.
  thread_local bool keptGone = false;
  struct Kept {
    LogLine line;
    ~Kept() { keptGone = true; }
  };
  thread_local int depth = 0;
  LogLine own;
  LogLine* kept = nullptr;
  if (depth == 0 && !keptGone) {
    thread_local Kept k;
    kept = &k.line;
  }
  LogLine& line = kept ? *kept : own;
  ++depth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth};
  line.level = level;
  AssignUtf8(line.message, message);
  if (context) line.context.assign(context->name());
  else line.context.clear();
  std::vector<std::pair<int, Sink>> sinks;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The line exactly as written; the object it is about only on request, on a line of its own.
    const char* tag = LevelTag(level);
    const bool context = s.showContext && !line.context.empty();
    if (s.toStderr) {
      std::fprintf(stderr, "[%s] %s\n", tag, line.message.c_str());
      if (context) std::fprintf(stderr, "%s%s\n", kContextPrefix, line.context.c_str());
    }
    if (s.file) WriteToFile(s, tag, line, context);
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(line);
}

void Debug::SetLogFile(const std::string& path) {
  std::string problem;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    if (!path.empty()) problem = OpenLogFile(s);
  }
  if (!problem.empty()) LogWarning("Log file " + path + " " + problem + "; the log goes to stderr only.");
}

void Debug::SetShowContext(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.showContext = on;
}

void Debug::SetStderr(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int Debug::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextSink++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Debug::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  sink_ = Debug::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Debug::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view message) const {
  for (auto& l : lines_)
    if (l.message == message) return true;
  return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view message) const {
  for (auto& l : lines_)
    if (l.level == level && l.message == message) return true;
  return false;
}
bool LogCapture::ContainsFragment(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.message.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(std::string_view message) const {
  int n = 0;
  for (auto& l : lines_) n += l.message == message;
  return n;
}

}  // namespace engine
