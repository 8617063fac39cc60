/*
 * Keeps deferred callbacks in one process-wide list and runs the due ones when Drain is called.
 * Enqueue stamps each with a due time, the current frame and a rising number; Drain filters on the
 * first two and sorts by due time, then number. There is no locking, so calls belong on one
 * thread.
 */
#include "sdk/admediation/event_queue.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/time.h"

namespace sdk::admediation {
namespace {

struct Entry {
  double due = 0;        // real seconds since start-up
  int64_t frame = 0;     // frame it was enqueued in; runs from the next one on
  uint64_t order = 0;
  std::function<void()> fn;
};

struct State {
  std::vector<Entry> entries;
  uint64_t nextOrder = 0;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void EventQueue::Enqueue(double delaySeconds, std::function<void()> fn) {
  auto& s = S();
  s.entries.push_back(Entry{engine::Time::realtimeSinceStartup() + std::max(0.0, delaySeconds),
                            engine::Time::frameCount, s.nextOrder++, std::move(fn)});
}

void EventQueue::Drain() {
  auto& s = S();
  const double now = engine::Time::realtimeSinceStartup() + 1e-6;  // a 0.5 s wait must not take an extra frame
  const int64_t frame = engine::Time::frameCount;
  // Due entries leave the shared list before the first one runs, because a callback may call
  // Enqueue and reallocate it mid-loop.
  std::vector<Entry> due;
  for (auto it = s.entries.begin(); it != s.entries.end();) {
    if (it->frame < frame && it->due <= now) {
      due.push_back(std::move(*it));
      it = s.entries.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& e : due) e.fn();
}

int EventQueue::Pending() { return static_cast<int>(S().entries.size()); }

void EventQueue::Clear() { S().entries.clear(); }

}  // namespace sdk::admediation
