// Tweens: values that move from where they are to a target over a number of seconds, advanced
// once per frame by the loop's tween stage (Tweens::Install). A Tween is a small handle to a
// pooled tween; it reads as inactive once the tween has been killed (auto-kill on completion by
// default), and every call on an inactive handle does nothing. A tween holds a weak reference
// to its target: when the target is destroyed the tween ends quietly (no setter, no callback).
//   Tween::Scale(transform, {1.2f, 1.2f, 1}, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { Done(); });
//   Tween::ToInt([&] { return shown; }, [&](int v) { SetLabel(v); }, score, 1.5f).SetEase(Ease::OutQuad);
//   Tweens::Kill(&transform);   // kill everything tweening it, without completing
// Timing: a tween created during a frame takes its first step at that frame's tween stage and
// runs on game time (Time::deltaTime) unless SetUpdate(true) puts it on real time. Starting
// values are read when the tween starts (after its delay), not when it is created.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;

// Restart: every loop runs from the start value again. Incremental: each loop continues from
// where the previous one ended (start and end move by the change of one loop).
enum class LoopType : int32_t { Restart = 0, Incremental = 1 };

// How a rotation tween reads its target angle. Shortest: turns at most 180 degrees, whichever
// way is shorter. FullTurns: the target is taken literally, so 0 -> 360 is one whole turn.
enum class RotateMode : int32_t { Shortest = 0, FullTurns = 1 };

class Tween {
 public:
  Tween() = default;

  // ---- generic tweens through a getter and a setter (no target: add one with SetTarget) ----
  // A float from its current value to `to` over `duration` seconds.
  static Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  // An integer; the setter sees whole numbers only (rounded to nearest) and the last one is `to`.
  static Tween ToInt(std::function<int()> get, std::function<void(int)> set, int to, float duration);
  // A 3-vector (2D callers pass z = 0).
  static Tween ToVector(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);
  // A colour, all four channels.
  static Tween ToColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
  // An angle in degrees, by the shortest way or taken literally.
  static Tween ToAngle(std::function<float()> get, std::function<void(float)> set, float toDegrees, float duration,
                       RotateMode mode = RotateMode::Shortest);
  // Punch: springs away by `punch` and back, `vibrato` oscillations, `elasticity` 0..1 (how far it
  // swings back past the start); the ease shapes how the swings die down; ends exactly at the
  // start value.
  static Tween Punch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration,
                     int vibrato = 10, float elasticity = 1.0f);
  // Shake: jitters around the start value by up to `strength` per axis, `vibrato` moves per second,
  // each turning 180 degrees +- `randomness` degrees from the last; `fadeOut` shrinks the moves
  // toward the end; ends exactly at the start value.
  static Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
                     int vibrato = 10, float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

  // ---- transform shortcuts (the transform is the target) ----
  // World position to `to` (world units), optionally snapped to whole units.
  static Tween Move(Transform& t, Vector3 to, float duration, bool snapping = false);
  // Local position to `to`.
  static Tween LocalMove(Transform& t, Vector3 to, float duration, bool snapping = false);
  // World rotation about z to `degrees`.
  static Tween Rotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
  // Local rotation about z to `degrees`.
  static Tween LocalRotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
  // Local scale to `to` (or to (s, s, s)).
  static Tween Scale(Transform& t, Vector3 to, float duration);
  static Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }
  // Punch of the local scale / local position.
  static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  // Shake of the world position.
  static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                             bool snapping = false, bool fadeOut = true);

  // ---- settings: chainable, before the tween starts ----
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  // `loops` runs in all (1 = once), -1 for endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds before the first step (same clock as the tween).
  Tween& SetDelay(float seconds);
  // True: real time (ignores Time::timeScale); false: game time.
  Tween& SetUpdate(bool realTime);
  // Kill on completion (default true). A tween kept alive can be restarted.
  Tween& SetAutoKill(bool autoKill);
  // The object that Tweens::Kill / IsTweening find it by; its destruction ends the tween quietly.
  Tween& SetTarget(const Object* target);
  // The target value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Rounds every written value to whole units.
  Tween& SetSnapping(bool snapping = true);

  // ---- callbacks (one of each; a later call replaces the earlier) ----
  // When it starts (after its delay), before its first step is written.
  Tween& OnStart(std::function<void()> fn);
  // After every step.
  Tween& OnUpdate(std::function<void()> fn);
  // After each loop.
  Tween& OnStepComplete(std::function<void()> fn);
  // When it ends normally (after the last value is written); not when killed early.
  Tween& OnComplete(std::function<void()> fn);
  // When it dies: killed by code, or auto-killed after completion. Not for a quiet end.
  Tween& OnKill(std::function<void()> fn);

  // ---- control ----
  // Kills it now; with `complete`, first jumps to the end (end values, OnComplete).
  void Kill(bool complete = false);
  // Jumps to the end: end values written, OnComplete, then the auto-kill.
  void Complete();
  void Pause();
  void Play();
  // Back to the start values and running from the beginning (after completion too, if kept alive).
  void Restart();

  // Not killed (running, paused, or complete and kept alive).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // Length in seconds: one loop, or all loops with the delay (-1 when endless).
  float Duration(bool includeLoops = true) const;
  // Seconds played so far, delay included.
  float Elapsed() const;
  // Loops finished so far.
  int CompletedLoops() const;

  // True for a default-constructed handle (never set).
  bool empty() const { return gen_ == 0; }
  // Forgets the tween (does not kill it).
  void Clear() { index_ = gen_ = 0; }
  bool operator==(const Tween& o) const { return index_ == o.index_ && gen_ == o.gen_; }

 protected:
  friend class Sequence;
  friend struct TweenPool;
  Tween(uint32_t index, uint32_t gen) : index_(index), gen_(gen) {}
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

// The tween runner: the loop stage, and queries and kills by target.
class Tweens {
 public:
  // Ease of tweens that do not set one (sequences always run their timeline linearly).
  static inline Ease defaultEase = Ease::OutQuad;

  // Pushes the tween stage into the frame loop (once, at start-up).
  static void Install();
  // Advances every running tween by its frame time (the loop's tween stage).
  static void Update();
  // Kills every tween whose target is `target`, and every sequence holding one; returns how many.
  static int Kill(const Object* target, bool complete = false);
  // True while a tween (or a sequence holding one) on `target` is playing.
  static bool IsTweening(const Object* target);
  // Kills every tween; returns how many.
  static int KillAll(bool complete = false);
  // Tweens alive at the top level (sequences count once).
  static int ActiveCount();
  // Kills everything quietly and forgets the pool statistics (tests).
  static void ResetForTests();
};

}  // namespace engine
