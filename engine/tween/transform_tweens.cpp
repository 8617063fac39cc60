// The transform shortcuts of Tween: each captures only the transform pointer (no allocation) and
// names the transform as its target, so a destroyed transform ends the tween quietly.
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

// The start position is read at the tween's first step, not here, so a Move later in a sequence
// starts from where earlier steps left the transform. GoTo checks the target before it reaches
// these lambdas; a later SetTarget with another object would leave p without that check.
Tween Tween::Move(Transform& t, Vector3 to, float duration, bool snapping) {
  Transform* p = &t;
  return ToVector([p] { return p->position(); }, [p](Vector3 v) { p->set_position(v); }, to, duration)
      .SetTarget(p)
      .SetSnapping(snapping);
}

Tween Tween::LocalMove(Transform& t, Vector3 to, float duration, bool snapping) {
  Transform* p = &t;
  return ToVector([p] { return p->localPosition(); }, [p](Vector3 v) { p->set_localPosition(v); }, to, duration)
      .SetTarget(p)
      .SetSnapping(snapping);
}

// With RotateMode::Shortest the change comes from DeltaAngle; any other mode keeps the plain
// difference, so 350 to 10 turns by -340.
Tween Tween::Rotate(Transform& t, float degrees, float duration, RotateMode mode) {
  Transform* p = &t;
  return ToAngle([p] { return p->rotationZ(); }, [p](float v) { p->set_rotationZ(v); }, degrees, duration, mode)
      .SetTarget(p);
}

Tween Tween::LocalRotate(Transform& t, float degrees, float duration, RotateMode mode) {
  Transform* p = &t;
  return ToAngle([p] { return p->localRotationZ(); }, [p](float v) { p->set_localRotationZ(v); }, degrees, duration,
                 mode)
      .SetTarget(p);
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
  Transform* p = &t;
  return ToVector([p] { return p->localScale(); }, [p](Vector3 v) { p->set_localScale(v); }, to, duration).SetTarget(p);
}

// punch is added to the scale, not multiplied: 0.2 on a scale of 1 swings towards 1.2 and ends
// back at 1.
Tween Tween::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  return Punch([p] { return p->localScale(); }, [p](Vector3 v) { p->set_localScale(v); }, punch, duration, vibrato,
               elasticity)
      .SetTarget(p);
}

Tween Tween::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  return Punch([p] { return p->localPosition(); }, [p](Vector3 v) { p->set_localPosition(v); }, punch, duration,
               vibrato, elasticity)
      .SetTarget(p);
}

// Each step writes the captured position plus an offset, so other changes to the position during
// the shake are overwritten.
Tween Tween::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
  Transform* p = &t;
  return Shake([p] { return p->position(); }, [p](Vector3 v) { p->set_position(v); }, duration, strength, vibrato,
               randomness, snapping, fadeOut)
      .SetTarget(p);
}

}  // namespace engine
