#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/object.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // curl or audio threads never log, but a test helper thread may
  FILE* file = nullptr;
  bool toStderr = true;
  bool showContext = false;
  int nextSink = 1;
  std::vector<std::pair<int, Debug::Sink>> sinks;
};

LogState& State() {
  static LogState s;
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

}  // namespace

void Debug::Log(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Debug::Write(LogLevel level, std::string_view message, const Object* context) {
  LogLine line{level, std::string(message), context ? context->name() : std::string()};
  std::vector<std::pair<int, Sink>> sinks;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The line exactly as written; the object it is about only on request, on a line of its own.
    const char* tag = LevelTag(level);
    const bool context = s.showContext && !line.context.empty();
    for (FILE* out : {s.toStderr ? stderr : nullptr, s.file}) {
      if (!out) continue;
      std::fprintf(out, "[%s] %s\n", tag, line.message.c_str());
      if (context) std::fprintf(out, "%s%s\n", kContextPrefix, line.context.c_str());
    }
    if (s.file) std::fflush(s.file);
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(line);
}

void Debug::SetLogFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
