// Background jobs: decoding work (image pixels, sound samples) runs on a few long-lived worker
// threads instead of a new thread per file. The same threads all process long keep the heap's
// per-thread arenas few, so memory freed after one scene is reused by the next one's loads
// rather than left spread over arenas nobody returns to.
//   std::future<Pixels> pending = BackgroundJobs::Start([path] { return Decode(path); });
//   auto song = BackgroundJobs::Start(decodeSong, BackgroundJobs::Lane::Long);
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
  // Which workers run a job: short ones (an image) never wait behind long ones (a whole song).
  enum class Lane { Short, Long };
  // Worker threads per lane; jobs beyond them wait in order. Four image workers let the splash's
  // big images decode side by side before the first frame.
  static constexpr int kShortWorkers = 4;
  static constexpr int kLongWorkers = 2;

  // Queues `job` for a worker of `lane` and returns the future of its result. When no worker can
  // be had (threads refused) the job runs here, now, before Start returns. Jobs still queued when
  // the process ends are not run.
  template <class Fn>
  static std::future<std::invoke_result_t<Fn>> Start(Fn job, Lane lane = Lane::Short) {
    using R = std::invoke_result_t<Fn>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
    std::future<R> result = task->get_future();
    if (!Enqueue(lane, [task] { (*task)(); })) (*task)();
    return result;
  }

 private:
  // Hands a job to the lane's workers (starting them on first use); false when there are none.
  static bool Enqueue(Lane lane, std::function<void()> job);
};

}  // namespace engine
