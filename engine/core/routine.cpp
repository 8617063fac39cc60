/*
 * Keeps the started routines in one process-wide list and resumes them as their waits end. Start
 * registers a frame and runs it up to its first wait, which is recorded in the promise and tested
 * later by the passes of the frame loop. A parent waiting for a child is not polled: the child's
 * end hands control straight back to it. Stopping only marks entries dead, and Sweep destroys the
 * frames once depth is back to zero. Starting a routine may move the entries, so code holds ids,
 * indices or frame handles across such a call, not Entry pointers.
 */
#include "engine/core/routine.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Waits end this close to their target time; frame times of 1/60 s otherwise add a frame.
constexpr double kWaitEpsilon = 1e-4;

struct Entry {
  Routine::handle_type h;
  const Component* owner = nullptr;
  std::weak_ptr<LifeToken> ownerLife;
  uint64_t id = 0;
  uint64_t waitSerial = 0;  // serial of the wait currently set
  bool dead = false;
};

struct Scheduler {
  std::vector<Entry> entries;
  // Ids start at 1 because 0 means "none" in RoutineId, childId and parentId.
  uint64_t nextId = 1;
  uint64_t serial = 1;
  int depth = 0;  // > 0 while routine code runs
  bool needsSweep = false;
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

Entry* FindEntry(uint64_t id) {
  for (auto& e : S().entries)
    if (e.id == id) return &e;
  return nullptr;
}

// Follows childId down the chain of awaited children, so stopping A while A awaits B and B awaits
// C marks all three. It never goes up: the parent of a stopped routine is not marked.
void MarkDead(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  S().needsSweep = true;
  uint64_t child = e.h && !e.h.done() ? e.h.promise().childId : 0;
  if (child)
    if (Entry* c = FindEntry(child)) MarkDead(*c);
}

bool Finished(const Entry& e) { return e.dead || !e.h || e.h.done(); }

// Destroys dead and finished frames, at a moment when no routine code runs.
void Sweep() {
  auto& s = S();
  if (s.depth > 0 || !s.needsSweep) return;
  s.needsSweep = false;
  // Handles are collected first and destroyed after the list is compacted, since a destructor may
  // call Start and append to entries.
  std::vector<Routine::handle_type> doomed;
  size_t keep = 0;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    Entry& e = s.entries[i];
    if (Finished(e)) {
      if (e.h) doomed.push_back(e.h);
      continue;
    }
    if (keep != i) s.entries[keep] = std::move(e);
    ++keep;
  }
  s.entries.resize(keep);
  // The raised depth also makes a nested Sweep return at once; whatever those destructors marked
  // is picked up by the repeat below.
  ++s.depth;  // destructors of locals may start or stop routines
  for (auto h : doomed) h.destroy();
  --s.depth;
  if (s.needsSweep) Sweep();
}

// Resumes entry i (by index: resuming may grow the vector).
void ResumeAt(size_t i) {
  auto& s = S();
  Routine::handle_type h = s.entries[i].h;
  h.promise().wait = WaitKind::None;
  ++s.depth;
  h.resume();
  --s.depth;
  if (h.done()) {
    s.needsSweep = true;
  }
}

// A routine without an owner is never "gone". With one, the expired life token tells, so the owner
// pointer itself is never dereferenced here.
bool OwnerGone(const Entry& e) { return e.owner && e.ownerLife.expired(); }

uint64_t Register(const Component* owner, Routine::handle_type h) {
  auto& s = S();
  Entry e;
  e.h = h;
  e.owner = owner;
  if (owner) e.ownerLife = static_cast<const Object*>(owner)->life();
  e.id = s.nextId++;
  h.promise().id = e.id;
  s.entries.push_back(std::move(e));
  return h.promise().id;
}

void SetWait(RoutinePromiseBase& p, WaitKind kind) {
  p.wait = kind;
  p.frame = Time::frameCount;
  // The serial orders waits within a frame, which the frame number cannot do; ResumeKind depends
  // on it.
  if (Entry* e = FindEntry(p.id)) e->waitSerial = S().serial++;
}

}  // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<> parent) {
  auto ph = handle_type::from_address(parent.address());
  auto& pp = ph.promise();
  Entry* pe = FindEntry(pp.id);
  // Copied out now because Register below may grow the vector and leave pe dangling. The child
  // inherits the owner, so StopAll reaches it too.
  const Component* owner = pe ? pe->owner : nullptr;
  // The scheduler owns the child's frame from here on; the emptied Routine will not destroy it a
  // second time.
  handle_type child = Release();
  if (!child) return false;
  uint64_t childId = Register(owner, child);
  child.promise().parentId = pp.id;
  // Linked before the child first runs, so that stopping the parent during that run also marks the
  // child.
  pp.childId = childId;
  SetWait(pp, WaitKind::Child);
  auto& s = S();
  ++s.depth;
  pp.startingChild = true;
  child.resume();
  pp.startingChild = false;
  --s.depth;
  if (child.done()) {
    // Finished at once: the parent goes on without suspending (no recursion through final_suspend).
    pp.wait = WaitKind::None;
    pp.childId = 0;
    s.needsSweep = true;
    return false;
  }
  return true;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(handle_type h) noexcept {
  auto& p = h.promise();
  p.finished = true;
  S().needsSweep = true;
  if (p.parentId) {
    Entry* pe = FindEntry(p.parentId);
    if (pe && !pe->dead && pe->h && !pe->h.done() && pe->h.promise().wait == WaitKind::Child &&
        pe->h.promise().childId == p.id) {
      // Only a parent that is suspended on this child continues here; one that is still inside
      // its own await_suspend (the child ended during its first run) is handled there.
      auto& pp = pe->h.promise();
      if (!pp.startingChild) {
        pp.wait = WaitKind::None;
        pp.childId = 0;
        // Returning the handle resumes the parent in place of the child, without nesting another
        // resume call on the stack.
        return pe->h;
      }
    }
  }
  return std::noop_coroutine();
}

// The exception goes no further: the coroutine moves on to its final suspend, and an awaiting
// parent continues as if the child had ended normally.
void Routine::promise_type::unhandled_exception() {
  Debug::LogError("A routine ended with an exception.");
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  SetWait(*this, WaitKind::NextFrame);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForSeconds& w) {
  SetWait(*this, WaitKind::GameSeconds);
  // With time at 2.0, a wait of 0.5 sets until to 2.5 and is over in the first later frame whose
  // time is at least 2.4999.
  until = Time::time + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
  SetWait(*this, WaitKind::RealSeconds);
  until = Time::realtimeSinceStartup() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  SetWait(*this, WaitKind::EndOfFrame);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  SetWait(*this, WaitKind::PhysicsStep);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
  SetWait(*this, WaitKind::Until);
  predicate = w.predicate;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitWhile& w) {
  SetWait(*this, WaitKind::Until);
  predicate = [inner = w.predicate] { return !inner(); };
  return {};
}

// ---- Routines ----

RoutineId Routines::Start(Component* owner, Routine r) {
  auto h = r.Release();
  if (!h) return {};
  // Registered before the first resume, because SetWait and child awaits look the routine up by
  // its id.
  uint64_t id = Register(owner, h);
  auto& s = S();
  ++s.depth;
  h.resume();
  --s.depth;
  if (h.done()) s.needsSweep = true;
  Sweep();
  return RoutineId{id};
}

void Routines::Stop(RoutineId id) {
  if (!id) return;
  if (Entry* e = FindEntry(id.value)) MarkDead(*e);
  Sweep();
}

void Routines::StopAll(const Component* owner) {
  if (!owner) return;
  bool any = false;
  // MarkDead neither adds nor removes entries, so the loop stays valid; the sweep has to wait
  // until after it.
  for (auto& e : S().entries)
    if (e.owner == owner && !e.dead) {
      MarkDead(e);
      any = true;
    }
  if (any) Sweep();
}

bool Routines::IsRunning(RoutineId id) {
  Entry* e = FindEntry(id.value);
  return e && !Finished(*e) && !OwnerGone(*e);
}

int Routines::Count() {
  int n = 0;
  for (auto& e : S().entries) n += !Finished(e) && !OwnerGone(e);
  return n;
}

void Routines::ResumeFrameWaits() {
  auto& s = S();
  // Routines started during the pass land beyond n and are not visited. Nothing is removed before
  // the final Sweep, so the indices hold.
  size_t n = s.entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = s.entries[i];
    if (Finished(e)) continue;
    if (OwnerGone(e)) {
      MarkDead(e);
      continue;
    }
    auto& p = e.h.promise();
    if (p.frame >= Time::frameCount) continue;  // set this frame: at least one frame passes
    bool ready = false;
    switch (p.wait) {
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::GameSeconds: ready = Time::time + kWaitEpsilon >= p.until; break;
      case WaitKind::RealSeconds: ready = Time::realtimeSinceStartup() + kWaitEpsilon >= p.until; break;
      case WaitKind::Until: {
        // Raised so that a predicate that stops routines cannot have a frame, its own included,
        // destroyed while it runs.
        ++s.depth;
        ready = !p.predicate || p.predicate();
        --s.depth;
        break;
      }
      default: break;
    }
    // The predicate may have started routines (entries may have moved) or stopped this one.
    if (ready && !Finished(s.entries[i])) {
      // Dropped before resuming, which releases the predicate's captures and leaves nothing stale
      // for the next wait.
      s.entries[i].h.promise().predicate = nullptr;
      ResumeAt(i);
    }
  }
  Sweep();
}

static void ResumeKind(WaitKind kind) {
  auto& s = S();
  // Waits set during this pass get this serial or a higher one and are skipped. If serial is 7
  // here, a wait numbered 6 is resumed, and when that routine waits again it gets 7 and stays for
  // the next pass; otherwise a loop awaiting the same kind could run twice in one pass.
  uint64_t passSerial = s.serial;
  size_t n = s.entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = s.entries[i];
    if (Finished(e) || e.h.promise().wait != kind || e.waitSerial >= passSerial) continue;
    if (OwnerGone(e)) {
      MarkDead(e);
      continue;
    }
    ResumeAt(i);
  }
  Sweep();
}

void Routines::ResumeEndOfFrame() { ResumeKind(WaitKind::EndOfFrame); }
void Routines::ResumePhysicsStep() { ResumeKind(WaitKind::PhysicsStep); }

void Routines::Clear() {
  auto& s = S();
  for (auto& e : s.entries) e.dead = true;
  s.needsSweep = true;
  int saved = s.depth;
  s.depth = 0;
  Sweep();
  s.depth = saved;
}

}  // namespace engine
