// Selectable: a UI control the event system can select (arrows, D-pad, pointer) and that shows
// its state through a colour tint of its target graphic: normal, highlighted (pointer over it),
// pressed, selected, disabled. Components on the same object that derive from SelectHandler
// hear the object's selection and deselection. Navigation goes to the nearest interactable
// selectable in the pressed direction (or to explicit neighbours).
//   class Pulse : public Component, public SelectHandler { void OnSelect() override { ... } };
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class Selectable;
enum class NavDirection;

// Mix into a component to hear when the event system selects or deselects its object.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

enum class NavigationMode { None, Automatic, Explicit };

struct Navigation {
  NavigationMode mode = NavigationMode::Automatic;
  // Explicit neighbours.
  Handle<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

// Tints of the target graphic per state, multiplied into its colour.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor = Color{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor = Color{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor = Color{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  // Seconds (real time) a tint change takes.
  float fadeDuration = 0.1f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component, public SelectHandler {
 public:
  ColorBlock colors;
  Navigation navigation;
  // The graphic that shows the state; the object's own graphic when not set.
  Handle<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  // Interactable, enabled, active, and no canvas group above forbids interaction.
  bool IsInteractable() const;
  // Makes it the event system's selected object.
  void Select();
  SelectionState currentState() const;

  // The neighbour navigation would move to, or null.
  Selectable* FindSelectableOnNavigate(NavDirection dir) const;
  // The nearest interactable selectable whose centre lies in world direction `dir`, or null.
  Selectable* FindSelectable(Vector2 dir) const;

  // Input module calls: the pointer entered / left / pressed / released it; submit; a click
  // (press and release on it).
  void OnPointerEnter() { hovered_ = true; }
  void OnPointerExit() { hovered_ = false; }
  void OnPointerDown();
  void OnPointerUp() { pressed_ = false; }
  virtual void OnSubmit() {}
  virtual void OnPointerClick() {}

  // Every enabled selectable on an active object, in the order they were enabled.
  static const std::vector<Selectable*>& allSelectables();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // Shows the pressed tint for a moment (a submit by key presses nothing physically).
  void FlashPressed();
  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
  float flashUntil_ = 0;  // real time

 private:
  Color TargetTint() const;
  void ApplyTint(bool instant);
  bool visible() const;
};

}  // namespace engine
