// The enumerations and the four animation records of the view kit. Records are plain values
// stored inline in a view (design-time data); durations are in seconds. EaseType and StartDelay
// are kept as data but the sequences do not apply them (every step runs with the tweening
// library's default ease and no delay).
#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace vesk::games::uianimator::runtime {

// What a view does when its component starts.
enum class OnStart : int32_t { DoNothing = 0, Show = 1, Hide = 2, InstantShow = 3, InstantHide = 4 };

enum class VisibilityState : int32_t {
  Initialize = -1,  // started, never shown or hidden since
  Visible = 0,      // a show sequence has completed
  NotVisible = 1,   // a hide sequence has completed
  Hiding = 2,       // a hide sequence has started and not completed
  Showing = 3,      // a show sequence has started and not completed
};

// Anchored position of a move target, by the parent canvas' width W and height H:
// Top (0, +H), Bottom (0, -H), Left (-W, 0), Right (+W, 0), Center and Custom (0, 0).
enum class MovePosition : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3, Center = 4, Custom = 5 };

struct MoveAnimation {
  bool Enable = false;
  engine::Ease EaseType = engine::Ease::Unset;
  float StartDelay = 0;
  float Duration = 0.3f;
  MovePosition StartFrom = MovePosition::Center;  // not read by the sequences
  MovePosition MoveEnd = MovePosition::Center;    // target of the move
  engine::Vector2 StartFromV2{};                  // not read by the sequences
  engine::Vector2 MoveEndV2{};                    // not read by the sequences
};

struct RotateAnimation {
  bool Enable = false;
  engine::Ease EaseType = engine::Ease::Unset;
  float StartDelay = 0;
  float Duration = 0.3f;
  engine::Vector3 RotateFrom{};  // Euler degrees; not read by the sequences
  engine::Vector3 RotateTo{};    // Euler degrees; the target (only z turns in 2D)
};

struct ScaleAnimation {
  bool Enable = false;
  engine::Ease EaseType = engine::Ease::Unset;
  float StartDelay = 0;
  float Duration = 0.3f;
  engine::Vector2 StartScale{1, 1};  // set when a show sequence is built
  engine::Vector2 EndScale{1, 1};    // the target
  engine::Vector2 Pivot{0.5f, 0.5f};  // not read by the sequences
};

struct FadeAnimation {
  bool Enable = false;
  engine::Ease EaseType = engine::Ease::Unset;
  float StartDelay = 0;
  float Duration = 0.3f;
  float FadeStart = 0;  // not read by the sequences
  float FadeEnd = 1;    // target group alpha, 0..1
};

}  // namespace vesk::games::uianimator::runtime
