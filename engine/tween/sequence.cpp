/*
 * Builds a sequence by giving child tweens start times on its timeline; the pool's GoTo plays them
 * later. The building methods first ask Open for a sequence that has not begun, and without one
 * they change nothing and still return the object for chaining. Tweens and callbacks then go
 * through Adopt, which moves the child out of the pool's top-level list, keeps the children sorted
 * by start and updates the duration and lastStart. Intervals just change times.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_pool.h"

namespace engine {
namespace {

constexpr uint32_t kNoParent = UINT32_MAX;

// The sequence record if steps may still be added to it, else null (with a warning).
TweenNode* Open(const Tween& seq) {
  TweenNode* s = TweenPool::Get().Live(seq);
  if (!s) return nullptr;
  if (s->kind != TweenKind::Sequence) return nullptr;
  if (s->started || s->elapsed > 0) {
    Debug::LogWarning("A sequence that has started cannot take more steps.");
    return nullptr;
  }
  return s;
}

// Takes `t` out of the top-level list and gives it to sequence `seqIndex` at `start`.
bool Adopt(uint32_t seqIndex, TweenNode& seq, const Tween& t, uint32_t ci, double start, bool front) {
  auto& p = TweenPool::Get();
  TweenNode* child = p.Live(t);
  if (!child) return false;
  // elapsed is tested too, since a tween still in its delay has used time but has not started.
  if (ci == seqIndex || child->parent != kNoParent || child->started || child->elapsed > 0) {
    Debug::LogWarning("A tween can join one sequence only, before it has started.");
    return false;
  }
  if (child->loops < 0) {
    Debug::LogWarning("An endless tween inside a sequence plays one loop.");
    child->loops = 1;
  }
  child->parent = seqIndex;
  // Once out of roots it is no longer stepped alone by Update; its time comes from the sequence.
  std::erase(p.roots, ci);
  double length = TweenPool::Length(*child);
  if (front) {
    for (TweenChild& c : seq.children) c.start += length;
    seq.children.insert(seq.children.begin(), TweenChild{ci, 0.0});
    seq.duration += static_cast<float>(length);
    seq.lastStart = 0;
    return true;
  }
  // upper_bound places a step after those with an equal start, so steps added for the same second
  // run in that order.
  auto at = std::upper_bound(seq.children.begin(), seq.children.end(), start,
                             [](double s, const TweenChild& c) { return s < c.start; });
  seq.children.insert(at, TweenChild{ci, start});
  // A 1 s step joined by 0.4 s stays 1 s long; joined by 1.5 s it becomes 1.5 s.
  seq.duration = std::max(seq.duration, static_cast<float>(start + length));
  seq.lastStart = start;
  return true;
}

}  // namespace

Sequence Sequence::Create() {
  auto& p = TweenPool::Get();
  uint32_t i = p.Allocate(TweenKind::Sequence);
  return Sequence(TweenPool::HandleOf(i, p.At(i)->gen));
}

Sequence& Sequence::Append(Tween t) {
  if (TweenNode* s = Open(*this)) Adopt(index_, *s, t, t.index_, s->duration, false);
  return *this;
}

Sequence& Sequence::Prepend(Tween t) {
  if (TweenNode* s = Open(*this)) Adopt(index_, *s, t, t.index_, 0, true);
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  if (TweenNode* s = Open(*this)) Adopt(index_, *s, t, t.index_, s->lastStart, false);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (TweenNode* s = Open(*this)) Adopt(index_, *s, t, t.index_, std::max(0.0f, atSeconds), false);
  return *this;
}

// Leaves lastStart alone, so a Join after the gap still attaches to the step before it.
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenNode* s = Open(*this)) s->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenNode* s = Open(*this)) {
    seconds = std::max(0.0f, seconds);
    for (TweenChild& c : s->children) c.start += seconds;
    s->duration += seconds;
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenNode* s = Open(*this)) return InsertCallback(s->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  TweenNode* s = Open(*this);
  if (!s) return *this;
  auto& p = TweenPool::Get();
  // s stays valid if the pool grows here, because each record is its own heap object.
  uint32_t ci = p.Allocate(TweenKind::Callback);
  p.At(ci)->onComplete = std::move(fn);
  double lastStart = s->lastStart;
  // A callback has no length, yet one placed past the end extends the sequence: at 3 s on a 2 s
  // timeline the duration becomes 3 s.
  Adopt(index_, *s, TweenPool::HandleOf(ci, p.At(ci)->gen), ci, std::max(0.0f, atSeconds), false);
  s->lastStart = lastStart;  // a callback is not a step that Join attaches to
  return *this;
}

}  // namespace engine
