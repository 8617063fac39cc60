// Easing curves for tweens: map the normalised time of a step (0..1) to its progress (0 at the
// start, 1 at the end; Back and Elastic overshoot in between). Tweens use Tweens::defaultEase
// unless SetEase picks another; sequences run their own timeline linearly.
//   float p = Eases::Evaluate(Ease::OutBack, 0.5f);
#pragma once
#include <cstdint>

namespace engine {

// Stored as a 32-bit integer in design-time records; the values are stable.
enum class Ease : int32_t {
  Unset = 0,  // the default ease (Tweens::defaultEase)
  Linear = 1,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// How far the Back eases swing past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

struct Eases {
  // Progress at normalised time t (clamped to 0..1). Unset evaluates as Linear; `overshoot`
  // shapes the Back eases only.
  static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);
  // Name of an ease ("OutBack"), for logs and tools.
  static const char* Name(Ease ease);
};

}  // namespace engine
