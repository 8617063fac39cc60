#include "engine/core/background_jobs.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Pool {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::vector<std::thread> workers;
  bool started = false;

  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mu);
        wake.wait(lock, [this] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }
};

// Process lifetime, like the workers: the process ends under them without waiting for jobs
// nobody needs any more (a scene's music still decoding when the app quits). A worker's SDL state
// stays reachable from its live thread to the end.
Pool& P(BackgroundJobs::Lane lane) {
  static Pool* shortLane = new Pool();
  static Pool* longLane = new Pool();
  return lane == BackgroundJobs::Lane::Long ? *longLane : *shortLane;
}

}  // namespace

bool BackgroundJobs::Enqueue(Lane lane, std::function<void()> job) {
  Pool& p = P(lane);
  const int workers = lane == Lane::Long ? kLongWorkers : kShortWorkers;
  std::lock_guard lock(p.mu);
  if (!p.started) {
    p.started = true;
    for (int i = 0; i < workers; ++i) {
      try {
        p.workers.emplace_back([&p] { p.Work(); });
      } catch (const std::system_error&) {
        break;  // fewer workers, or none
      }
    }
  }
  if (p.workers.empty()) return false;
  p.jobs.push_back(std::move(job));
  p.wake.notify_one();
  return true;
}

}  // namespace engine
