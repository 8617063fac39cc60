// The analytics SDK on the desktop: a dependency check answered on a later frame on the main
// thread, a collection switch (off until the app turns it on) and named events with 64-bit
// integer parameters, appended as JSON lines to "analytics.jsonl" in the data directory while
// collection is on; nothing is written while it is off.
//   Analytics::CheckDependenciesAsync([](DependencyStatus s) {
//     if (s == DependencyStatus::Available) Analytics::SetCollectionEnabled(true);
//   });
//   Analytics::LogEvent("offer_save_me", {{"play_time", 42}, {"score", 17}});
// A line: {"time":"2026-12-23T10:11:12.1234567Z","event":"offer_save_me","params":{"play_time":42,"score":17}}
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

enum class DependencyStatus { Available, DataDirNotWritable, NoDataDir };

// The status' name ("Available", "DataDirNotWritable", "NoDataDir").
const char* DependencyStatusName(DependencyStatus status);

struct Parameter {
  std::string name;
  int64_t value = 0;
};

class Analytics {
 public:
  // Checks that events can be recorded (the data directory is writable); `done` runs on a later
  // frame with the result.
  static void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);
  // Turns recording on or off (off at start).
  static void SetCollectionEnabled(bool enabled);
  static bool collectionEnabled();
  // Records an event with its parameters in order; nothing while collection is off. An empty
  // name is logged and dropped.
  static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});
  // Full path of the event file.
  static std::string LogFilePath();
  // Collection off, pending checks dropped (tests).
  static void ResetForTests();
};

}  // namespace sdk::analytics
