// Inside the tween runner (not for game code): the pooled tween records behind Tween handles and
// the functions that play them. Records are reused after a kill; a handle's generation tells a
// reused record from the one it was made for.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenKind : uint8_t { Value, Punch, Shake, Sequence, Callback };
enum class TweenValue : uint8_t { Float, Int, Vector, Color, Angle };

struct TweenChild {
  uint32_t node;
  double start;  // seconds into the parent's timeline
};

struct TweenNode {
  uint32_t gen = 1;
  bool inUse = false;
  bool killed = false;
  TweenKind kind = TweenKind::Value;
  TweenValue value = TweenValue::Float;

  // Settings.
  float duration = 0;  // one loop (sequences: the timeline's length)
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  float overshoot = kDefaultOvershoot;
  bool realTime = false;
  bool autoKill = true;
  bool relative = false;
  bool snapping = false;
  RotateMode rotateMode = RotateMode::Shortest;
  bool hasTarget = false;
  const Object* target = nullptr;
  std::weak_ptr<LifeToken> targetLife;
  uint32_t parent = UINT32_MAX;  // the sequence holding it, or none

  // Play state.
  bool started = false;   // OnStart ran for the current run
  bool captured = false;  // start values read (once per tween)
  bool complete = false;
  bool paused = false;
  double elapsed = 0;     // seconds played, delay included (top-level tweens)
  int completedLoops = 0;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Value tweens: one getter/setter pair is set, by `value`.
  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<int()> getI;
  std::function<void(int)> setI;
  std::function<Vector3()> getV;
  std::function<void(Vector3)> setV;
  std::function<Color()> getC;
  std::function<void(Color)> setC;
  float to[4] = {0, 0, 0, 0};
  float from[4] = {0, 0, 0, 0};
  float change[4] = {0, 0, 0, 0};

  // Punch and shake.
  Vector3 amount;
  int vibrato = 10;
  float elasticity = 1;
  float randomness = 90;
  bool fadeOut = true;
  uint32_t seed = 0;

  // Sequences: children sorted by start time (insertion order among equals).
  std::vector<TweenChild> children;
  double lastStart = 0;  // start of the step added last (for Join)

  bool TargetGone() const { return hasTarget && targetLife.expired(); }
};

struct TweenPool {
  std::vector<std::unique_ptr<TweenNode>> nodes;  // index 0 is never used (handles of 0 are empty)
  std::vector<uint32_t> freeList;
  std::vector<uint32_t> pendingFree;  // killed, freed at the next safe point
  std::vector<uint32_t> roots;        // top-level tweens, in creation order
  int busy = 0;                       // > 0 while user code called from here runs
  bool updating = false;

  static TweenPool& Get();
  // A fresh record (settings at their defaults), registered as a top-level tween.
  uint32_t Allocate(TweenKind kind);
  TweenNode* Live(const Tween& t) const;  // null when the handle is empty or stale
  TweenNode* At(uint32_t i) const { return nodes[i].get(); }
  static Tween HandleOf(uint32_t index, uint32_t gen) { return Tween(index, gen); }

  // Plays node `i` to `elapsed` seconds (delay included); `inc` counts the loops of incremental
  // parents. Returns false when `i` was killed meanwhile (a callback did it).
  bool GoTo(uint32_t i, double elapsed, int inc);
  // Writes the values of normalised time t (0..1), moved on by `loops` whole changes
  // (incremental loops done so far).
  void Apply(TweenNode& n, float t, int loops);
  // Back to the start values, not started (sequences: every step, last first).
  void Rewind(uint32_t i);
  void Finish(uint32_t i);
  void Kill(uint32_t i, bool complete);
  void KillQuiet(uint32_t i);
  void CompleteNow(uint32_t i);
  void FreeLater(uint32_t i);
  void Flush();
  // Length of one run with loops and delay (endless: one loop).
  static double Length(const TweenNode& n);
  bool HoldsTarget(const TweenNode& n, const Object* target) const;
  // Calls a user callback with the pool marked busy; false when `i` was killed by it.
  bool Call(uint32_t i, const std::function<void()>& fn);
};

}  // namespace engine
