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
    const char* tag = LevelTag(level);
    if (s.toStderr) {
      if (line.context.empty()) std::fprintf(stderr, "[%s] %s\n", tag, line.message.c_str());
      else std::fprintf(stderr, "[%s] %s (%s)\n", tag, line.message.c_str(), line.context.c_str());
    }
    if (s.file) {
      if (line.context.empty()) std::fprintf(s.file, "[%s] %s\n", tag, line.message.c_str());
      else std::fprintf(s.file, "[%s] %s (%s)\n", tag, line.message.c_str(), line.context.c_str());
      std::fflush(s.file);
    }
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
