// Sequence: a tween made of other tweens placed on one timeline. Appended steps play one after
// another, joined steps play with the one added last, prepended steps go to the front and push
// everything later, inserted steps start at a given second. A tween put into a sequence belongs
// to it (it no longer runs alone; kill the sequence, not the step). A sequence with no steps still
// starts and completes, at its next update, never inside the call that builds it.
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Scale(t, 1.0f, 0.5f)).Join(UiTween::Fade(group, 1, 0.5f)).AppendInterval(0.4f);
//   s.SetTarget(this).SetUpdate(true).OnComplete([this] { Shown(); });
#pragma once
#include <functional>

#include "engine/tween/tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;
  // A new empty sequence, playing (it takes its first step at the next tween stage).
  static Sequence Create();

  // Adds `t` at the end of the timeline.
  Sequence& Append(Tween t);
  // Adds `t` at time 0 and moves everything already there later by its length.
  Sequence& Prepend(Tween t);
  // Adds `t` at the start time of the step added last (plays with it).
  Sequence& Join(Tween t);
  // Adds `t` starting at `atSeconds`.
  Sequence& Insert(float atSeconds, Tween t);
  // Adds an empty gap of `seconds` at the end / at the front.
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // Calls `fn` when the timeline reaches its end as it is now / second `atSeconds`.
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  explicit Sequence(Tween t) : Tween(t) {}
};

}  // namespace engine
