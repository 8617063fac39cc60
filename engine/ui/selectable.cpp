/*
 * Tracks the enabled selectables, derives each one's visual state and finds the neighbour that
 * navigation should move to. Pointer flags, the flash timer and the event system's selection feed
 * currentState, whose result becomes a tint that Update eases into the target graphic. Navigation
 * follows explicit links when the mode asks for them, and otherwise scores the controls in the
 * shared list by position. That list is filled by OnEnable and emptied by OnDisable, so it holds
 * no disabled control.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

std::vector<Selectable*>& All() {
  static std::vector<Selectable*> all;
  return all;
}

Vector2 WorldCenter(const Component& c, Vector2* halfSize = nullptr) {
  auto* rt = dynamic_cast<RectTransform*>(&c.transform());
  if (!rt) {
    if (halfSize) *halfSize = {};
    return c.transform().position();
  }
  Vector3 wc[4];
  rt->GetWorldCorners(wc);
  // The extremes of all four corners give an upright bounding box, which stays correct when the
  // control is rotated or mirrored.
  float x0 = std::min({wc[0].x, wc[1].x, wc[2].x, wc[3].x}), x1 = std::max({wc[0].x, wc[1].x, wc[2].x, wc[3].x});
  float y0 = std::min({wc[0].y, wc[1].y, wc[2].y, wc[3].y}), y1 = std::max({wc[0].y, wc[1].y, wc[2].y, wc[3].y});
  if (halfSize) *halfSize = {(x1 - x0) / 2, (y1 - y0) / 2};
  return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// Alpha is scaled along with the colour, and results above 1 are not clamped here.
Color Times(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return All(); }

void Selectable::Awake() {
  // A graphic assigned beforehand is kept; otherwise the one on the same object is used.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  All().push_back(this);
  // Flags left from an earlier hover or press would show a wrong state, as no pointer event may
  // come to clear them.
  hovered_ = pressed_ = false;
  ApplyTint(true);
}

void Selectable::OnDisable() {
  std::erase(All(), this);
  hovered_ = pressed_ = false;
  ApplyTint(true);
}

void Selectable::Update() { ApplyTint(false); }

bool Selectable::visible() const {
  // A panel hidden by disabling its canvas keeps its objects active: it cannot be navigated to.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rt = dynamic_cast<RectTransform*>(t); rt && rt->canvas() && !rt->canvas()->enabled()) return false;
  return true;
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*this);
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

SelectionState Selectable::currentState() const {
  // The order of these tests sets the precedence: disabled beats pressed, then highlighted, then
  // selected. A selected control under the pointer therefore shows as highlighted.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_ || Time::realtimeSinceStartup() < flashUntil_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == &gameObject()) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown() {
  // Recorded even when the control takes no input; currentState tests for that first, so it still
  // shows as disabled.
  pressed_ = true;
  if (IsInteractable()) Select();
}

// Shows the pressed state for one fade length without a pointer held down, on the real-time clock
// that currentState reads.
void Selectable::FlashPressed() { flashUntil_ = static_cast<float>(Time::realtimeSinceStartup()) + colors.fadeDuration; }

Color Selectable::TargetTint() const {
  switch (currentState()) {
    case SelectionState::Normal: return Times(colors.normalColor, colors.colorMultiplier);
    case SelectionState::Highlighted: return Times(colors.highlightedColor, colors.colorMultiplier);
    case SelectionState::Pressed: return Times(colors.pressedColor, colors.colorMultiplier);
    case SelectionState::Selected: return Times(colors.selectedColor, colors.colorMultiplier);
    case SelectionState::Disabled: return Times(colors.disabledColor, colors.colorMultiplier);
  }
  return Color::white();
}

void Selectable::ApplyTint(bool instant) {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color to = TargetTint();
  // This branch also guards the division by fadeDuration below.
  if (instant || colors.fadeDuration <= 0) {
    g->tint = to;
    return;
  }
  // The step is the share of a full 0 to 1 change allowed this frame: a 0.1 second fade in a 0.02
  // second frame moves each channel by up to 0.2. Smaller changes therefore finish sooner than
  // fadeDuration.
  float step = Time::unscaledDeltaTime / colors.fadeDuration;
  auto toward = [step](float a, float b) { return Mathf::MoveTowards(a, b, step); };
  g->tint = {toward(g->tint.r, to.r), toward(g->tint.g, to.g), toward(g->tint.b, to.b), toward(g->tint.a, to.a)};
}

Selectable* Selectable::FindSelectableOnNavigate(NavDirection dir) const {
  if (navigation.mode == NavigationMode::None) return nullptr;
  // Explicit links are returned as set, null included; the interactable and visibility checks in
  // FindSelectable are not applied to them.
  if (navigation.mode == NavigationMode::Explicit) {
    switch (dir) {
      case NavDirection::Up: return navigation.selectOnUp.get();
      case NavDirection::Down: return navigation.selectOnDown.get();
      case NavDirection::Left: return navigation.selectOnLeft.get();
      case NavDirection::Right: return navigation.selectOnRight.get();
      case NavDirection::None: return nullptr;
    }
  }
  switch (dir) {
    case NavDirection::Up: return FindSelectable({0, 1});
    case NavDirection::Down: return FindSelectable({0, -1});
    case NavDirection::Left: return FindSelectable({-1, 0});
    case NavDirection::Right: return FindSelectable({1, 0});
    case NavDirection::None: break;
  }
  return nullptr;
}

Selectable* Selectable::FindSelectable(Vector2 dir) const {
  // Unit length makes the dot product below a distance in pixels along the direction.
  dir = dir.normalized();
  Vector2 half;
  Vector2 center = WorldCenter(*this, &half);
  // Start from the edge of this control in that direction, so controls beside it in a row score
  // better than ones far along the other axis.
  Vector2 from{center.x + dir.x * half.x, center.y + dir.y * half.y};
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Selectable* s : All()) {
    // Mode None takes a control out of automatic navigation as a target too, not just as a
    // starting point.
    if (s == this || s->navigation.mode == NavigationMode::None || !s->IsInteractable() || !s->visible()) continue;
    Vector2 v = WorldCenter(*s) - from;
    float along = Vector2::Dot(dir, v);
    // Centres level with or behind the starting edge are not candidates.
    if (along <= 0) continue;
    // Far along the direction is fine; off to the side costs quadratically.
    float score = along / std::max(v.sqrMagnitude(), 1e-6f);
    // The strict comparison lets the control enabled earlier win a tie.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

}  // namespace engine
