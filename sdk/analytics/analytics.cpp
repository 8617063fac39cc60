/*
 * Answers dependency checks on a later frame and writes events as JSON lines.
 * CheckDependenciesAsync queues a callback with the current frame number, and a frame hook added
 * on the first check runs AnswerDue to serve the queue. LogEvent looks only at the collection
 * switch, not at the result of a check, so the app has to connect the two.
 */
#include "sdk/analytics/analytics.h"

#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/utc_clock.h"

namespace sdk::analytics {
namespace {

constexpr const char* kFileName = "analytics.jsonl";

struct Pending {
  int64_t frame = 0;  // answered from the next frame on
  std::function<void(DependencyStatus)> done;
};

struct State {
  bool hooked = false;
  bool enabled = false;
  bool writeWarned = false;
  std::vector<Pending> pending;
};

State& S() {
  static State s;
  return s;
}

DependencyStatus Check() {
  const std::string& dir = engine::DataDir::Path();
  if (dir.empty()) return DependencyStatus::NoDataDir;
  return access(dir.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::DataDirNotWritable;
}

// Moves the due entries out before running any callback, because a callback may ask for another
// check and grow the pending list, which would invalidate the iterator. A check asked for in frame
// 10 is answered in frame 11 at the earliest.
void AnswerDue() {
  auto& s = S();
  std::vector<Pending> due;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (it->frame < engine::Time::frameCount) {
      due.push_back(std::move(*it));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    // The directory is tested when the answer is given, not when the question was asked.
    DependencyStatus status = Check();
    if (p.done) p.done(status);
  }
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::DataDirNotWritable: return "DataDirNotWritable";
    case DependencyStatus::NoDataDir: return "NoDataDir";
  }
  return "NoDataDir";
}

void Analytics::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
  auto& s = S();
  if (!s.hooked) {
    s.hooked = true;
    engine::Loop::hooks().beginFrame.push_back([] { AnswerDue(); });
  }
  s.pending.push_back(Pending{engine::Time::frameCount, std::move(done)});
}

void Analytics::SetCollectionEnabled(bool enabled) {
  S().enabled = enabled;
  engine::Debug::Log(std::string("[Analytics] collection ") + (enabled ? "on" : "off"));
}

bool Analytics::collectionEnabled() { return S().enabled; }

void Analytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  auto& s = S();
  if (!s.enabled) return;
  if (name.empty()) {
    engine::Debug::LogWarning("[Analytics] an event without a name was dropped.");
    return;
  }
  nlohmann::ordered_json line;
  line["time"] = engine::UtcClock::Now().ToRoundTripString();
  line["event"] = std::string(name);
  // Starting from an explicit object makes an event without parameters write {} instead of null.
  // If a name occurs twice, the later value replaces the earlier one in its place.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) params[p.name] = p.value;
  line["params"] = std::move(params);
  // Names come from code; a stray invalid UTF-8 byte is replaced rather than thrown on.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (!engine::AppendFile(LogFilePath(), text + '\n')) {
    // Warns on the first failed write only, so a read-only directory does not flood the log; later
    // events still try to write.
    if (!s.writeWarned) engine::Debug::LogWarning("[Analytics] cannot write " + LogFilePath() + "; events are lost.");
    s.writeWarned = true;
  }
}

std::string Analytics::LogFilePath() { return engine::DataDir::File(kFileName); }

void Analytics::ResetForTests() {
  // The hooked flag is left set because the frame hook stays in the loop; clearing it would add
  // another hook at the next check.
  auto& s = S();
  s.enabled = false;
  s.writeWarned = false;
  s.pending.clear();
}

}  // namespace sdk::analytics
