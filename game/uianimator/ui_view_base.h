// What every animated view shares: its cached UI components (canvas, group alpha, rectangle,
// raycaster), its start action and visibility state, the move targets measured on the outermost
// canvas, and the event system the kit selects through (created as "EventSystem" when missing).
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/uianimator/ui_view_types.h"

namespace engine {
class Canvas;
class CanvasGroup;
class EventSystem;
class GraphicRaycaster;
class RectTransform;
}  // namespace engine

namespace vesk::games::uianimator::runtime {

class UIViewBase : public engine::Component {
 public:
  runtime::OnStart OnStart = runtime::OnStart::DoNothing;                    // design-time start action
  runtime::VisibilityState VisibilityState = runtime::VisibilityState::Initialize;  // read by screens
  bool UseUnscaleDeltaTime = true;  // sequences run on real time (true) or game time (false)

  // The cached components of the view's own object, looked up again when missing.
  engine::RectTransform* ViewRect();
  engine::CanvasGroup* AlphaGroup();
  engine::Canvas* ViewCanvas();
  engine::GraphicRaycaster* Raycaster();
  // Rectangle of the outermost canvas among this object and its ancestors (null without one).
  engine::RectTransform* ParentRect() const;
  // Anchored position of a move target, from ParentRect's size now (canvas units).
  engine::Vector2 GetMovePosition(MovePosition position) const;
  // The event system selection goes through: the stored one while active, else the current
  // one, else the first found, else a new "EventSystem" object with a standard input module.
  static engine::EventSystem* SharedEventSystem();

  void Awake() override;

 private:
  engine::Handle<engine::Canvas> canvas_;
  engine::Handle<engine::CanvasGroup> alphaGroup_;
  engine::Handle<engine::RectTransform> rect_;
  engine::Handle<engine::GraphicRaycaster> raycaster_;
  static inline engine::Handle<engine::EventSystem> sharedEventSystem_;
};

}  // namespace vesk::games::uianimator::runtime
