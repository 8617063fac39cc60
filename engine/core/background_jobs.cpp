#include "engine/core/background_jobs.h"

#include <SDL.h>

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
  bool stopping = false;

  // The process ends: the workers finish every queued job (a waiting future then has its
  // result) and are joined.
  ~Pool() {
    {
      std::lock_guard lock(mu);
      stopping = true;
    }
    wake.notify_all();
    for (auto& w : workers) w.join();
  }

  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mu);
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
    SDL_TLSCleanup();  // SDL keeps per-thread state (its error text); this thread is not SDL's own
  }
};

Pool& P() {
  static Pool pool;
  return pool;
}

}  // namespace

bool BackgroundJobs::Enqueue(std::function<void()> job) {
  Pool& p = P();
  std::lock_guard lock(p.mu);
  if (p.stopping) return false;
  if (!p.started) {
    p.started = true;
    for (int i = 0; i < kWorkers; ++i) {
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
