/*
 * Runs tweens from a pool of records that handles reach by index and generation. The factories
 * allocate a record and store its getter, setter and goal. Tweens::Update then adds the frame time
 * to each running top-level tween and calls GoTo, which reads the start value on the first step,
 * writes values through Apply, passes local time down to the children of a sequence and runs
 * callbacks. Callbacks may kill or create tweens, so a kill only marks a record; Flush frees it
 * once busy is 0 and no update is running.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tween_pool.h"

namespace engine {
namespace {

// Time comparisons allow this much (seconds): frame times summed in floats land a hair short.
constexpr double kEps = 1e-5;
// Must equal the constant of the same name in sequence.cpp, since both test the same parent field.
constexpr uint32_t kNoParent = UINT32_MAX;

// Stateless hash of (seed, k) to [0, 1): the shake's waypoints need no stored list.
float Hash01(uint32_t seed, uint32_t k) {
  uint32_t h = seed ^ (k * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the largest result stays below 1 instead of rounding up to it.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float Snap(float v, bool snapping) { return snapping ? std::round(v) : v; }

// Called each time a value is written, so a new Tweens::defaultEase also changes running tweens
// whose ease is Unset.
Ease Resolve(Ease e) {
  if (e != Ease::Unset) return e;
  return Tweens::defaultEase == Ease::Unset ? Ease::Linear : Tweens::defaultEase;
}

void ResetNode(TweenNode& n) {
  // The generation must survive the reset, or old handles could match the next tween in this slot.
  // The child list is moved across to keep its allocated memory.
  uint32_t gen = n.gen;
  auto kids = std::move(n.children);
  kids.clear();
  n = TweenNode{};
  n.gen = gen;
  n.children = std::move(kids);
}

// Offset of the waypoint k of a shake (k = 0 and k = segments are the start value).
Vector3 ShakePoint(const TweenNode& n, int k, int segments) {
  if (k <= 0 || k >= segments) return {};
  float base = Hash01(n.seed, 0) * 360.0f;
  // Each waypoint points 180 degrees on from the last, off by up to randomness either way; with 0
  // the x and y shake runs along one line.
  float turn = base + 180.0f * static_cast<float>(k) + (Hash01(n.seed, static_cast<uint32_t>(k)) * 2 - 1) * n.randomness;
  float rad = turn * kDeg2Rad;
  // Waypoint 5 of 10 gets half the strength.
  float fade = n.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
  float z = (Hash01(n.seed ^ 0x5bd1e995u, static_cast<uint32_t>(k)) * 2 - 1) * n.amount.z;
  return Vector3{std::cos(rad) * n.amount.x, std::sin(rad) * n.amount.y, z} * fade;
}

}  // namespace

// ---------------------------------------------------------------- pool

TweenPool& TweenPool::Get() {
  static TweenPool pool;
  return pool;
}

uint32_t TweenPool::Allocate(TweenKind kind) {
  if (nodes.empty()) nodes.push_back(std::make_unique<TweenNode>());  // slot 0: the empty handle
  uint32_t i;
  if (!freeList.empty()) {
    i = freeList.back();
    freeList.pop_back();
  } else {
    i = static_cast<uint32_t>(nodes.size());
    nodes.push_back(std::make_unique<TweenNode>());
  }
  TweenNode& n = *nodes[i];
  n.inUse = true;
  n.kind = kind;
  // Sequences and callbacks start as Linear, so the default ease does not warp a timeline.
  n.ease = (kind == TweenKind::Sequence || kind == TweenKind::Callback) ? Ease::Linear : Ease::Unset;
  roots.push_back(i);
  return i;
}

TweenNode* TweenPool::Live(const Tween& t) const {
  if (t.index_ == 0 || t.index_ >= nodes.size()) return nullptr;
  TweenNode* n = nodes[t.index_].get();
  // A kill raises gen, so a handle to a record since reused by another tween fails here.
  return (n->inUse && !n->killed && n->gen == t.gen_) ? n : nullptr;
}

double TweenPool::Length(const TweenNode& n) {
  // The delay counts once, not per loop: a 0.5 s delay, 2 s and 3 loops give 6.5 s. An endless
  // tween counts as one loop.
  int loops = n.loops < 0 ? 1 : n.loops;
  return n.delay + static_cast<double>(n.duration) * loops;
}

bool TweenPool::HoldsTarget(const TweenNode& n, const Object* target) const {
  if (n.hasTarget && n.target == target) return true;
  for (const TweenChild& c : n.children)
    if (HoldsTarget(*At(c.node), target)) return true;
  return false;
}

// busy holds Flush back while fn runs, because fn lives in a record that it may itself kill. False
// tells the caller that the tween was killed and to stop.
bool TweenPool::Call(uint32_t i, const std::function<void()>& fn) {
  ++busy;
  fn();
  --busy;
  return !At(i)->killed;
}

void TweenPool::FreeLater(uint32_t i) {
  pendingFree.push_back(i);
  if (busy == 0 && !updating) Flush();
}

void TweenPool::Flush() {
  if (pendingFree.empty()) return;
  // Roots go first, because the reset below clears the killed mark tested here.
  std::erase_if(roots, [this](uint32_t i) { return nodes[i]->killed; });
  // Resetting a record destroys its callbacks; none of them may be running now (busy == 0).
  for (size_t k = 0; k < pendingFree.size(); ++k) {
    TweenNode& n = *nodes[pendingFree[k]];
    // A record already reset is passed over, or its index would enter freeList twice and serve two
    // tweens.
    if (!n.inUse) continue;
    ResetNode(n);
    freeList.push_back(pendingFree[k]);
  }
  pendingFree.clear();
}

void TweenPool::Apply(TweenNode& n, float t, int loops) {
  if (n.kind == TweenKind::Punch || n.kind == TweenKind::Shake) {
    Vector3 start{n.from[0], n.from[1], n.from[2]};
    if (t >= 1.0f) {
      // Ends on the exact captured start, without snapping.
      n.setV(start);
      return;
    }
    float eased = Eases::Evaluate(Resolve(n.ease), t, n.overshoot);
    Vector3 offset;
    if (n.kind == TweenKind::Punch) {
      // `vibrato` swings out and back in linear time; the ease shapes how they die down (1 -> 0).
      float wave = std::sin(2 * kPi * static_cast<float>(std::max(1, n.vibrato)) * t);
      // The backward half of each swing is scaled by elasticity; at 0 it vanishes.
      if (wave < 0) wave *= std::clamp(n.elasticity, 0.0f, 1.0f);
      offset = n.amount * ((1 - eased) * wave);
    } else {
      // Back and Elastic leave 0..1, which would take pos outside the waypoints.
      float te = std::clamp(eased, 0.0f, 1.0f);
      // For a shake, vibrato is segments per second: 10 over 0.5 s gives 5. At te = 0.5 pos is
      // 2.5, halfway between waypoints 2 and 3. At least two segments are needed to have a
      // waypoint away from the start.
      int segments = std::max(2, static_cast<int>(std::lround(n.vibrato * n.duration)));
      float pos = te * static_cast<float>(segments);
      int k = std::min(static_cast<int>(pos), segments - 1);
      float f = pos - static_cast<float>(k);
      offset = Vector3::LerpUnclamped(ShakePoint(n, k, segments), ShakePoint(n, k + 1, segments), f);
    }
    Vector3 v = start + offset;
    n.setV({Snap(v.x, n.snapping), Snap(v.y, n.snapping), Snap(v.z, n.snapping)});
    return;
  }
  if (n.kind != TweenKind::Value) return;
  const float offset = static_cast<float>(loops);
  float e = t >= 1.0f ? 1.0f : Eases::Evaluate(Resolve(n.ease), t, n.overshoot);
  float v[4];
  // loops shifts the result by whole changes: from 0, change 10 and loops 2 give 25 at half
  // progress.
  for (int c = 0; c < 4; ++c) v[c] = Snap(n.from[c] + n.change[c] * (offset + e), n.snapping);
  switch (n.value) {
    case TweenValue::Float:
    case TweenValue::Angle: n.setF(v[0]); break;
    case TweenValue::Int: n.setI(static_cast<int>(std::lround(n.from[0] + n.change[0] * (offset + e)))); break;
    case TweenValue::Vector: n.setV({v[0], v[1], v[2]}); break;
    case TweenValue::Color: n.setC({v[0], v[1], v[2], v[3]}); break;
  }
}

namespace {

// Reads the start through the getter and fixes the change. From 2 to 5 the change is 3; with
// relative, the 5 is itself the change and the tween ends at 7.
void Capture(TweenNode& n) {
  switch (n.kind) {
    case TweenKind::Punch:
    case TweenKind::Shake: {
      Vector3 s = n.getV();
      n.from[0] = s.x, n.from[1] = s.y, n.from[2] = s.z;
      return;
    }
    case TweenKind::Value: break;
    default: return;
  }
  switch (n.value) {
    case TweenValue::Float:
    case TweenValue::Angle: n.from[0] = n.getF(); break;
    case TweenValue::Int: n.from[0] = static_cast<float>(n.getI()); break;
    case TweenValue::Vector: {
      Vector3 s = n.getV();
      n.from[0] = s.x, n.from[1] = s.y, n.from[2] = s.z;
      break;
    }
    case TweenValue::Color: {
      Color s = n.getC();
      n.from[0] = s.r, n.from[1] = s.g, n.from[2] = s.b, n.from[3] = s.a;
      break;
    }
  }
  for (int c = 0; c < 4; ++c) n.change[c] = n.relative ? n.to[c] : n.to[c] - n.from[c];
  if (n.value == TweenValue::Angle && !n.relative && n.rotateMode == RotateMode::Shortest)
    n.change[0] = Mathf::DeltaAngle(n.from[0], n.to[0]);
}

// Makes the steps playable again without writing a value. captured stays set, so an incremental
// loop keeps the first start value and adds its loop offset to that.
void ResetFlags(TweenPool& p, uint32_t i) {
  TweenNode& n = *p.At(i);
  for (const TweenChild& c : n.children) ResetFlags(p, c.node);
  n.started = false;
  n.complete = false;
  n.completedLoops = 0;
}

}  // namespace

void TweenPool::Rewind(uint32_t i) {
  TweenNode& n = *At(i);
  // Backwards, so that of several steps on one property the earliest writes last: after 0 to 5 and
  // 5 to 9, the rewind writes 5 and then 0.
  for (size_t k = n.children.size(); k-- > 0;) Rewind(n.children[k].node);
  bool writes = n.kind == TweenKind::Value || n.kind == TweenKind::Punch || n.kind == TweenKind::Shake;
  // A step that never ran has written nothing, so it is not put back. captured is kept: a replay
  // uses the first start value again.
  if (writes && n.captured && (n.started || n.complete) && !n.TargetGone()) Apply(n, 0.0f, 0);
  n.started = false;
  n.complete = false;
  n.completedLoops = 0;
}

// Takes record i to time e, counted from the start of its delay; inc is the loop offset handed
// down by incremental sequences. False means the tween was killed and the caller must stop; true
// covers waiting, running and complete.
bool TweenPool::GoTo(uint32_t i, double e, int inc) {
  TweenNode* n = At(i);
  if (n->killed) return false;
  if (n->complete) return true;
  if (n->TargetGone()) {
    // The target is gone: end quietly, no setter and no callback.
    if (n->parent == kNoParent) {
      KillQuiet(i);
      return false;
    }
    // A step just counts as done, so the rest of its sequence plays on.
    n->complete = true;
    return true;
  }
  if (e + kEps < n->delay) return true;
  if (!n->started) {
    n->started = true;
    if (!n->captured) {
      // Comes before onStart, so a value changed by that callback does not become the start.
      Capture(*n);
      n->captured = true;
    }
    if (n->onStart && !Call(i, n->onStart)) return false;
  }
  const bool isSeq = n->kind == TweenKind::Sequence;
  const bool incremental = n->loopType == LoopType::Incremental;
  const double local = e - n->delay;
  const double d = n->duration;

  // Gives each child already reached its own local time, in start order; complete ones ignore it.
  // In loop 2 of an incremental sequence, counted from 0, a step from 0 to 10 gets offset 2 and
  // writes 20 to 30.
  auto seqApply = [&](double at, int loop) -> bool {
    TweenNode& s = *At(i);
    double te = at;
    if (s.ease != Ease::Linear && d > kEps) te = Eases::Evaluate(Resolve(s.ease), static_cast<float>(at / d), s.overshoot) * d;
    for (size_t k = 0; k < At(i)->children.size(); ++k) {
      TweenChild c = At(i)->children[k];
      if (te + kEps < c.start) continue;
      GoTo(c.node, te - c.start, inc + (incremental ? loop : 0));
      if (At(i)->killed) return false;
    }
    return true;
  };

  // The divisions by d below need a real length, and an endless tween this short would have no
  // last loop to reach; here it ends after one pass.
  if (d <= kEps) {
    // Zero length (an empty sequence, a callback): the whole run, all loops, in one step.
    if (isSeq) {
      if (!seqApply(0, 0)) return false;
    } else {
      Apply(*n, 1.0f, inc);
    }
    n = At(i);
    n->completedLoops = std::max(1, n->loops);
    if (n->onStepComplete && !Call(i, n->onStepComplete)) return false;
    Finish(i);
    return !At(i)->killed;
  }

  const bool finite = n->loops >= 0;
  // The number of loops due by now: d = 0.5 and local = 1.2 give 2, leaving t = 0.4 of the third.
  // With kEps, a local of 0.999999 also counts as 2 loops.
  int target = static_cast<int>(std::floor((local + kEps) / d));
  if (finite) target = std::min(target, n->loops);
  // A long frame can pass several loops. Each is driven to its end in turn, so every
  // onStepComplete runs.
  while (n->completedLoops < target) {
    int loop = n->completedLoops;
    if (isSeq) {
      if (!seqApply(d, loop)) return false;
    } else {
      Apply(*n, 1.0f, (incremental ? loop : 0) + inc);
    }
    n = At(i);
    ++n->completedLoops;
    if (n->onStepComplete && !Call(i, n->onStepComplete)) return false;
    if (finite && n->completedLoops >= n->loops) {
      Finish(i);
      return !At(i)->killed;
    }
    if (isSeq) {
      // Next loop: restart puts every step back to its start; incremental carries on from here.
      if (incremental) {
        for (const TweenChild& c : n->children) ResetFlags(*this, c.node);
      } else {
        for (size_t k = n->children.size(); k-- > 0;) Rewind(n->children[k].node);
      }
    }
  }
  // kEps can count a loop a hair early, which makes the remainder slightly negative; the clamp
  // turns that into 0.
  double t = std::clamp((local - target * d) / d, 0.0, 1.0);
  if (isSeq) {
    if (!seqApply(t * d, target)) return false;
  } else {
    Apply(*n, static_cast<float>(t), (incremental ? target : 0) + inc);
  }
  n = At(i);
  // onUpdate does not run on the step that finishes the tween, which has returned above.
  if (n->onUpdate && !Call(i, n->onUpdate)) return false;
  return true;
}

void TweenPool::Finish(uint32_t i) {
  TweenNode& n = *At(i);
  // Set before the callback, so IsComplete is already true inside it.
  n.complete = true;
  if (n.onComplete && !Call(i, n.onComplete)) return;
  // A finished step is kept for its sequence, which may rewind and replay it.
  if (n.parent == kNoParent && At(i)->autoKill) Kill(i, false);
}

void TweenPool::CompleteNow(uint32_t i) {
  TweenNode& n = *At(i);
  if (n.complete || n.killed) return;
  if (n.loops < 0) n.loops = n.completedLoops + 1;  // an endless tween ends with its current loop
  // Lies a little past the end, so the rounding down in GoTo still reaches the last loop.
  n.elapsed = Length(n) + 2 * kEps;
  ++busy;
  GoTo(i, n.elapsed, 0);
  --busy;
}

void TweenPool::Kill(uint32_t i, bool complete) {
  TweenNode* n = At(i);
  if (n->killed || !n->inUse) return;
  if (complete && !n->complete) {
    CompleteNow(i);
    n = At(i);
    // autoKill or a callback may have killed it during CompleteNow, when busy held the flush back;
    // it is run here instead.
    if (n->killed) {
      if (busy == 0 && !updating) Flush();
      return;
    }
  }
  n->killed = true;
  // Raised before any callback, so the handle is already dead inside onKill and killing it again
  // there does nothing.
  ++n->gen;
  ++busy;
  for (const TweenChild& c : n->children) {
    // The steps die with their sequence; each hears its own kill.
    TweenNode& child = *At(c.node);
    if (child.killed) continue;
    Kill(c.node, false);
  }
  if (n->onKill) {
    auto fn = std::move(n->onKill);
    n->onKill = nullptr;
    fn();
  }
  --busy;
  FreeLater(i);
}

// Ends the record and its steps without callbacks. Callers have busy raised or an update running,
// so nothing is freed until the whole tree is marked.
void TweenPool::KillQuiet(uint32_t i) {
  TweenNode& n = *At(i);
  if (n.killed || !n.inUse) return;
  n.killed = true;
  ++n.gen;
  for (const TweenChild& c : n.children) KillQuiet(c.node);
  FreeLater(i);
}

// ---------------------------------------------------------------- factories

namespace {

// A negative duration becomes 0, which completes on the first step after the delay. The returned
// reference survives pool growth.
TweenNode& NewValue(uint32_t& index, TweenValue kind, float duration) {
  auto& p = TweenPool::Get();
  index = p.Allocate(TweenKind::Value);
  TweenNode& n = *p.At(index);
  n.value = kind;
  n.duration = std::max(0.0f, duration);
  return n;
}

Tween Made(uint32_t index) { return TweenPool::HandleOf(index, TweenPool::Get().At(index)->gen); }

}  // namespace

// Like the other factories, this only stores the getter; Capture calls it when the tween starts.
Tween Tween::ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  uint32_t i;
  TweenNode& n = NewValue(i, TweenValue::Float, duration);
  n.getF = std::move(get);
  n.setF = std::move(set);
  n.to[0] = to;
  return Made(i);
}

Tween Tween::ToInt(std::function<int()> get, std::function<void(int)> set, int to, float duration) {
  uint32_t i;
  TweenNode& n = NewValue(i, TweenValue::Int, duration);
  n.getI = std::move(get);
  n.setI = std::move(set);
  n.to[0] = static_cast<float>(to);
  return Made(i);
}

Tween Tween::ToVector(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration) {
  uint32_t i;
  TweenNode& n = NewValue(i, TweenValue::Vector, duration);
  n.getV = std::move(get);
  n.setV = std::move(set);
  n.to[0] = to.x, n.to[1] = to.y, n.to[2] = to.z;
  return Made(i);
}

Tween Tween::ToColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
  uint32_t i;
  TweenNode& n = NewValue(i, TweenValue::Color, duration);
  n.getC = std::move(get);
  n.setC = std::move(set);
  n.to[0] = to.r, n.to[1] = to.g, n.to[2] = to.b, n.to[3] = to.a;
  return Made(i);
}

Tween Tween::ToAngle(std::function<float()> get, std::function<void(float)> set, float toDegrees, float duration,
                     RotateMode mode) {
  uint32_t i;
  TweenNode& n = NewValue(i, TweenValue::Angle, duration);
  n.getF = std::move(get);
  n.setF = std::move(set);
  n.to[0] = toDegrees;
  n.rotateMode = mode;
  return Made(i);
}

// vibrato is the number of full swings over the whole duration, not a rate per second as in Shake.
Tween Tween::Punch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration,
                   int vibrato, float elasticity) {
  auto& p = TweenPool::Get();
  uint32_t i = p.Allocate(TweenKind::Punch);
  TweenNode& n = *p.At(i);
  n.duration = std::max(0.0f, duration);
  n.getV = std::move(get);
  n.setV = std::move(set);
  n.amount = punch;
  n.vibrato = vibrato;
  n.elasticity = elasticity;
  return Made(i);
}

Tween Tween::Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
                   int vibrato, float randomness, bool snapping, bool fadeOut) {
  auto& p = TweenPool::Get();
  uint32_t i = p.Allocate(TweenKind::Shake);
  TweenNode& n = *p.At(i);
  n.duration = std::max(0.0f, duration);
  n.getV = std::move(get);
  n.setV = std::move(set);
  n.amount = strength;
  n.vibrato = std::max(1, vibrato);
  n.randomness = std::clamp(randomness, 0.0f, 180.0f);
  n.snapping = snapping;
  n.fadeOut = fadeOut;
  // Drawn once, so Restart repeats the same waypoints.
  n.seed = Random::Next();
  return Made(i);
}

// ---------------------------------------------------------------- settings

#define TWEEN_SET(body)                                        \
  if (TweenNode* n = TweenPool::Get().Live(*this)) { body; } \
  return *this

// On a dead handle TWEEN_SET skips the body and still returns the tween, so a chain of settings
// has no effect.
Tween& Tween::SetEase(Ease ease, float overshoot) { TWEEN_SET(n->ease = ease; n->overshoot = overshoot); }
// 0 becomes 1, and any negative count becomes -1 for endless. Loops and delay are fixed once in a
// sequence, because Adopt has already used the tween's length to size the timeline.
Tween& Tween::SetLoops(int loops, LoopType type) {
  TWEEN_SET(if (n->parent != kNoParent) {
    Debug::LogWarning("Tween loops cannot change once the tween is in a sequence.");
  } else {
    n->loops = loops < 0 ? -1 : std::max(1, loops);
    n->loopType = type;
  });
}
Tween& Tween::SetDelay(float seconds) {
  TWEEN_SET(if (n->parent != kNoParent) Debug::LogWarning("Tween delay cannot change once the tween is in a sequence.");
            else n->delay = std::max(0.0f, seconds));
}
// Update reads this for top-level tweens; a step follows the clock of its sequence.
Tween& Tween::SetUpdate(bool realTime) { TWEEN_SET(n->realTime = realTime); }
Tween& Tween::SetAutoKill(bool autoKill) { TWEEN_SET(n->autoKill = autoKill); }
// The life token is held weakly, so a tween does not keep its target alive. Null removes the
// target.
Tween& Tween::SetTarget(const Object* target) {
  TWEEN_SET(n->hasTarget = target != nullptr; n->target = target;
            n->targetLife = target ? target->life() : std::weak_ptr<LifeToken>{});
}
// Capture reads this once, so it must be set before the first step.
Tween& Tween::SetRelative(bool relative) { TWEEN_SET(n->relative = relative); }
Tween& Tween::SetSnapping(bool snapping) { TWEEN_SET(n->snapping = snapping); }
Tween& Tween::OnStart(std::function<void()> fn) { TWEEN_SET(n->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { TWEEN_SET(n->onUpdate = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { TWEEN_SET(n->onStepComplete = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TWEEN_SET(n->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { TWEEN_SET(n->onKill = std::move(fn)); }

#undef TWEEN_SET

// ---------------------------------------------------------------- control

namespace {

bool TopLevel(const TweenNode& n, const char* what) {
  if (n.parent == kNoParent) return true;
  Debug::LogWarning(std::string("A tween inside a sequence cannot ") + what + " alone; use its sequence.");
  return false;
}

}  // namespace

void Tween::Kill(bool complete) {
  auto& p = TweenPool::Get();
  if (TweenNode* n = p.Live(*this); n && TopLevel(*n, "be killed")) p.Kill(index_, complete);
}

void Tween::Complete() {
  auto& p = TweenPool::Get();
  TweenNode* n = p.Live(*this);
  if (!n || !TopLevel(*n, "be completed")) return;
  p.CompleteNow(index_);
  // CompleteNow works with busy raised, so a record killed there is only queued until this flush.
  if (p.busy == 0 && !p.updating) p.Flush();
}

void Tween::Pause() {
  if (TweenNode* n = TweenPool::Get().Live(*this)) n->paused = true;
}

void Tween::Play() {
  if (TweenNode* n = TweenPool::Get().Live(*this)) n->paused = false;
}

void Tween::Restart() {
  auto& p = TweenPool::Get();
  TweenNode* n = p.Live(*this);
  if (!n || !TopLevel(*n, "be restarted")) return;
  // Rewind calls setters, which may kill tweens; busy keeps the records in place meanwhile.
  ++p.busy;
  p.Rewind(index_);
  --p.busy;
  // Steps need no such reset, since their time is worked out from the sequence's.
  n->elapsed = 0;
  n->paused = false;
}

bool Tween::IsActive() const { return TweenPool::Get().Live(*this) != nullptr; }

bool Tween::IsPlaying() const {
  const TweenNode* n = TweenPool::Get().Live(*this);
  return n && !n->paused && !n->complete;
}

// After autoKill has ended a tween its handle is dead and this gives false; SetAutoKill(false)
// keeps the answer true.
bool Tween::IsComplete() const {
  const TweenNode* n = TweenPool::Get().Live(*this);
  return n && n->complete;
}

// Without loops the delay is left out as well; with loops it is included. An endless tween gives
// -1, a dead handle 0.
float Tween::Duration(bool includeLoops) const {
  const TweenNode* n = TweenPool::Get().Live(*this);
  if (!n) return 0;
  if (!includeLoops) return n->duration;
  if (n->loops < 0) return -1;
  return static_cast<float>(TweenPool::Length(*n));
}

// Includes time spent in the delay. Update advances it for top-level tweens, not for steps.
float Tween::Elapsed() const {
  const TweenNode* n = TweenPool::Get().Live(*this);
  return n ? static_cast<float>(n->elapsed) : 0.0f;
}

int Tween::CompletedLoops() const {
  const TweenNode* n = TweenPool::Get().Live(*this);
  return n ? n->completedLoops : 0;
}

// ---------------------------------------------------------------- runner

void Tweens::Install() {
  // A second hook would make each tween advance twice per frame.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Loop::hooks().tweens.push_back([] { Update(); });
}

void Tweens::Update() {
  auto& p = TweenPool::Get();
  // A callback that calls Update again would otherwise step tweens in the middle of their own
  // step.
  if (p.updating) return;
  p.updating = true;
  const size_t count = p.roots.size();  // tweens made during this pass take their first step next frame
  for (size_t k = 0; k < count; ++k) {
    // Read by index each time, since a callback that creates a tween can move the storage of
    // roots.
    uint32_t i = p.roots[k];
    TweenNode* n = p.At(i);
    // A complete tween kept by SetAutoKill(false) stays in roots, idle until it is restarted or
    // killed.
    if (n->killed || n->paused || n->complete) continue;
    if (n->TargetGone()) {
      p.KillQuiet(i);
      continue;
    }
    n->elapsed += n->realTime ? Time::unscaledDeltaTime : Time::deltaTime;
    p.GoTo(i, n->elapsed, 0);
  }
  p.updating = false;
  p.Flush();
}

// A sequence is killed whole if any of its steps has the target, and counts as one in the result.
int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  auto& p = TweenPool::Get();
  int killed = 0;
  // Stops Flush from shrinking roots under the index loop. The count taken next leaves out tweens
  // that callbacks create.
  ++p.busy;
  const size_t count = p.roots.size();
  for (size_t k = 0; k < count; ++k) {
    uint32_t i = p.roots[k];
    TweenNode& n = *p.At(i);
    if (n.killed || !n.inUse || !p.HoldsTarget(n, target)) continue;
    p.Kill(i, complete);
    ++killed;
  }
  --p.busy;
  if (p.busy == 0 && !p.updating) p.Flush();
  return killed;
}

// A sequence counts as long as it runs, even if its step for this target has already ended.
bool Tweens::IsTweening(const Object* target) {
  if (!target) return false;
  auto& p = TweenPool::Get();
  for (uint32_t i : p.roots) {
    const TweenNode& n = *p.At(i);
    if (!n.killed && !n.paused && !n.complete && p.HoldsTarget(n, target)) return true;
  }
  return false;
}

// Returns the number of top-level tweens killed. Tweens created by callbacks during the pass are
// left running.
int Tweens::KillAll(bool complete) {
  auto& p = TweenPool::Get();
  int killed = 0;
  ++p.busy;
  const size_t count = p.roots.size();
  for (size_t k = 0; k < count; ++k) {
    uint32_t i = p.roots[k];
    if (p.At(i)->killed) continue;
    p.Kill(i, complete);
    ++killed;
  }
  --p.busy;
  if (p.busy == 0 && !p.updating) p.Flush();
  return killed;
}

// Includes paused tweens and complete ones that were kept, but not steps inside sequences.
int Tweens::ActiveCount() {
  auto& p = TweenPool::Get();
  return static_cast<int>(std::count_if(p.roots.begin(), p.roots.end(), [&](uint32_t i) { return !p.At(i)->killed; }));
}

void Tweens::ResetForTests() {
  auto& p = TweenPool::Get();
  // With busy at 0 the first KillQuiet could flush at once and shrink roots during the loop.
  p.busy = 1;
  for (size_t k = 0; k < p.roots.size(); ++k) p.KillQuiet(p.roots[k]);
  p.busy = 0;
  p.updating = false;
  p.Flush();
  defaultEase = Ease::OutQuad;
}

}  // namespace engine
