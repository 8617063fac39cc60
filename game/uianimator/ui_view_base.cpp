/*
 * Looks up and caches what the views animate and select through. The component getters repeat a
 * failed or lost lookup, GetMovePosition turns a named side into an offset measured on the
 * outermost canvas, and SharedEventSystem keeps one event system for all views in a static handle.
 */
#include "game/uianimator/ui_view_base.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"

namespace vesk::games::uianimator::runtime {

using namespace engine;

void UIViewBase::Awake() {
  canvas_ = GetComponent<Canvas>();
  alphaGroup_ = GetComponent<CanvasGroup>();
  rect_ = dynamic_cast<RectTransform*>(&transform());
  raycaster_ = GetComponent<GraphicRaycaster>();
}

RectTransform* UIViewBase::ViewRect() {
  if (!rect_) rect_ = dynamic_cast<RectTransform*>(&transform());
  return rect_.get();
}

CanvasGroup* UIViewBase::AlphaGroup() {
  if (!alphaGroup_) alphaGroup_ = GetComponent<CanvasGroup>();
  return alphaGroup_.get();
}

Canvas* UIViewBase::ViewCanvas() {
  if (!canvas_) canvas_ = GetComponent<Canvas>();
  return canvas_.get();
}

GraphicRaycaster* UIViewBase::Raycaster() {
  if (!raycaster_) raycaster_ = GetComponent<GraphicRaycaster>();
  return raycaster_.get();
}

RectTransform* UIViewBase::ParentRect() const {
  Canvas* outermost = nullptr;
  // Walking on to the root and overwriting the result leaves the outermost canvas, not the
  // nearest.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) outermost = c;
  return outermost ? outermost->rectTransform() : nullptr;
}

Vector2 UIViewBase::GetMovePosition(MovePosition position) const {
  RectTransform* parent = ParentRect();
  Rect r = parent ? parent->rect() : Rect{};
  float w = r.width, h = r.height;
  // On a 1920 by 1080 canvas Top gives (0, 1080) and Left gives (-1920, 0), one full canvas size
  // from the centre. Without a canvas the size is zero and every target is (0, 0).
  switch (position) {
    case MovePosition::Top: return {0, h};
    case MovePosition::Bottom: return {0, -h};
    case MovePosition::Left: return {-w, 0};
    case MovePosition::Right: return {w, 0};
    default: return {0, 0};  // Center, Custom and anything else
  }
}

EventSystem* UIViewBase::SharedEventSystem() {
  // An inactive event system counts as missing, so the lookups below go on until one yields an
  // active system or a new one is created.
  auto usable = [](EventSystem* es) { return es && es->gameObject().activeInHierarchy(); };
  if (usable(sharedEventSystem_.get())) return sharedEventSystem_.get();
  sharedEventSystem_ = EventSystem::current();
  if (usable(sharedEventSystem_.get())) return sharedEventSystem_.get();
  sharedEventSystem_ = FindObjectOfType<EventSystem>();
  if (usable(sharedEventSystem_.get())) return sharedEventSystem_.get();
  sharedEventSystem_ = Ui::CreateEventSystem();
  return sharedEventSystem_.get();
}

}  // namespace vesk::games::uianimator::runtime
