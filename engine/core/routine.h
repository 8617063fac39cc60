// Routines: C++20 coroutines that a component starts and that resume on later frames.
// A routine belongs to the component that started it and stops with it (StopCoroutine,
// StopAllCoroutines, destruction, or deactivation of its object).
//
//   Routine Blink(float seconds) {          // take parameters by value
//     co_await WaitForSeconds{seconds};     // game time
//     co_await WaitForSecondsRealtime{0.5f};
//     co_await NextFrame{};
//     co_await WaitUntil{[this] { return ready_; }};
//     co_await Child();                     // runs inline until it first waits, then awaits it
//   }
//   StartCoroutine(Blink(1.0f));
//
// Stopping never destroys a coroutine frame while code of any routine is running: the frame is
// marked dead at once and destroyed at the next safe point of the scheduler.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, PhysicsStep, Until, Child };

// The routine type a coroutine function returns. Owns its frame until it is started.
class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the frame over (the scheduler takes it).
  handle_type Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine starts it as a child of the awaiting one and waits until it ends.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> parent);
  void await_resume() const noexcept {}

 private:
  handle_type h_;
};

// Identifies a started routine for StopCoroutine. Zero is "none".
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

// Wait objects: plain values (cacheable, see Yielders), awaited with co_await.
struct NextFrame {};
struct WaitForSeconds { float seconds = 0; };            // game time
struct WaitForSecondsRealtime { float seconds = 0; };    // real time
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};                            // the next physics step
// Checked once per frame. Constructors, not aggregates: g++ 12 destroys an aggregate temporary
// inside a co_await expression twice.
struct WaitUntil {
  template <class F>
  explicit WaitUntil(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  template <class F>
  explicit WaitWhile(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};

struct RoutinePromiseBase {
  WaitKind wait = WaitKind::None;
  double until = 0;                        // target game or real time
  int64_t frame = 0;                       // frame the wait was set on
  std::function<bool()> predicate;         // Until (negated for WaitWhile)
  uint64_t id = 0;                         // scheduler id
  uint64_t childId = 0;                    // child being awaited
  uint64_t parentId = 0;                   // routine awaiting this one
  bool finished = false;
  bool startingChild = false;              // inside the await that gives a child its first run
};

struct Routine::promise_type : RoutinePromiseBase {
  Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(handle_type h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  // Waits: each sets the wait state and suspends.
  std::suspend_always await_transform(NextFrame);
  std::suspend_always await_transform(const WaitForSeconds& w);
  std::suspend_always await_transform(const WaitForSecondsRealtime& w);
  std::suspend_always await_transform(WaitForEndOfFrame);
  std::suspend_always await_transform(WaitForFixedUpdate);
  // By reference: g++ 12 destroys a by-value temporary of a co_await twice.
  std::suspend_always await_transform(const WaitUntil& w);
  std::suspend_always await_transform(const WaitWhile& w);
  template <class W>
  decltype(auto) await_transform(const W* w) { return await_transform(*w); }  // cached waits
  Routine& await_transform(Routine& r) { return r; }
  Routine&& await_transform(Routine&& r) { return std::move(r); }
};

// The scheduler: one per process, driven by the frame loop.
class Routines {
 public:
  // Starts `r` for `owner` (may be null for a free routine): runs it until its first wait.
  static RoutineId Start(Component* owner, Routine r);
  // Stops one routine (and the children it awaits). Safe from inside any routine.
  static void Stop(RoutineId id);
  // Stops every routine of `owner`.
  static void StopAll(const Component* owner);
  // True while the routine has neither finished nor been stopped.
  static bool IsRunning(RoutineId id);
  // Number of live routines.
  static int Count();

  // Loop stages: resume routines whose wait is over.
  static void ResumeFrameWaits();    // next frame, game/real seconds, wait-until
  static void ResumeEndOfFrame();
  static void ResumePhysicsStep();
  // Destroys every routine (shutdown, tests).
  static void Clear();
};

}  // namespace engine
