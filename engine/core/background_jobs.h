// Background jobs: decoding work (image pixels, sound samples) runs on a few long-lived worker
// threads instead of a new thread per file. The same threads all process long keep the heap's
// per-thread arenas few, so memory freed after one scene is reused by the next one's loads
// rather than left spread over arenas nobody returns to.
//   std::future<Pixels> pending = BackgroundJobs::Start([path] { return Decode(path); });
//   Pixels p = pending.get();   // waits for the job (or has it at once when it already ran)
#pragma once
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class BackgroundJobs {
 public:
  // Worker threads; jobs beyond them wait in order.
  static constexpr int kWorkers = 2;

  // Queues `job` for a worker and returns the future of its result. When no worker can be had
  // (threads refused, or the process is ending) the job runs here, now, before Start returns.
  template <class Fn>
  static std::future<std::invoke_result_t<Fn>> Start(Fn job) {
    using R = std::invoke_result_t<Fn>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
    std::future<R> result = task->get_future();
    if (!Enqueue([task] { (*task)(); })) (*task)();
    return result;
  }

 private:
  // Hands a job to the workers (starting them on first use); false when there are none.
  static bool Enqueue(std::function<void()> job);
};

}  // namespace engine
