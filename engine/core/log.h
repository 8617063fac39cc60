// The engine log: info, warning and error lines, with an optional context object, written to
// stderr and to "orbitcat.log" in the data directory once a file is set. A line is written exactly
// as given; the context object's name follows on a line of its own ("    object: Panel") only
// when SetShowContext is on (--verbose). Tests capture lines through a LogCapture.
//   Debug::LogWarning("[RemoteSettings] cache unreadable");
//   LogCapture cap;  ...  EXPECT_TRUE(cap.Contains("No save data found. Using default."));
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

// Starts the line that names a line's context object.
inline constexpr const char* kContextPrefix = "    object: ";

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string message;
  std::string context;  // name of the context object, or empty
};

class Debug {
 public:
  // Writes an info line.
  static void Log(std::string_view message, const Object* context = nullptr);
  // Writes a warning line.
  static void LogWarning(std::string_view message, const Object* context = nullptr);
  // Writes an error line.
  static void LogError(std::string_view message, const Object* context = nullptr);
  // Writes a line at the given level.
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  // Also appends every line to this file (created or appended to); empty path stops file output.
  // Only a regular file is written (anything else in its place: a warning, stderr only); past
  // 1 MiB the file is renamed to "<path>.1", replacing the previous one, and a new one begun.
  static void SetLogFile(const std::string& path);
  // Names the context object of a line on the line after it (off by default; --verbose).
  static void SetShowContext(bool on);
  // Turns the stderr copy on or off (on by default; tests turn it off when they capture).
  static void SetStderr(bool on);

  using Sink = std::function<void(const LogLine&)>;
  // Adds a listener that sees every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every log line while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when a line's message equals `message` exactly (at any level, or at `level`).
  bool Contains(std::string_view message) const;
  bool Contains(LogLevel level, std::string_view message) const;
  // True when some line's message contains `fragment`.
  bool ContainsFragment(std::string_view fragment) const;
  // Number of lines whose message equals `message`.
  int Count(std::string_view message) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sink_ = -1;
};

}  // namespace engine
