// Canvas: the root of a UI, drawn in screen space over the world (a screen layer at its sorting
// order: 0..99 for UI, below the transition cover at 100). A root canvas fills the window and
// scales its content from the 1080x1920 reference resolution, matching the width, the height or a
// blend of both. Everything under it with a RectTransform is drawn in hierarchy order. A canvas
// nested under another draws as part of its root; disabling it hides its subtree (that is how a
// panel can be hidden without deactivating it). GraphicRaycaster on a root canvas is its hit-test
// switch: a disabled one lets pointers through (no raycaster means pointers hit it).
//   GameObject* root = GameObject::Create<RectTransform>("Canvas");
//   auto* canvas = root->AddComponent<Canvas>();  canvas->set_sortingOrder(10);
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

struct SDL_Renderer;

namespace engine {

class RectTransform;

struct CanvasScalerDef {
  // Scale with the window from the reference resolution (else a constant scaleFactor).
  bool scaleWithScreenSize = true;
  Vector2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, in between blends them (logarithmically).
  float matchWidthOrHeight = 0.5f;
  // Screen pixels per canvas unit when not scaling with the screen.
  float scaleFactor = 1.0f;
};

class Canvas : public Component {
 public:
  CanvasScalerDef scaler;

  int sortingOrder() const { return sortingOrder_; }
  // Moves the canvas among the screen layers (higher draws later, on top).
  void set_sortingOrder(int order);
  // True when no canvas sits above it.
  bool isRootCanvas() const;
  // The outermost canvas of this one's hierarchy (itself when root).
  Canvas* rootCanvas();
  // Screen pixels per canvas unit (of the root canvas).
  float scaleFactor() const { return scale_; }
  RectTransform* rectTransform() const;

  // Fits a root canvas to the window (size, position, scale); cheap when nothing changed.
  void LayoutRoot();
  // Draws the canvas' subtree (the screen layer calls it; tests may call it directly).
  void Draw(SDL_Renderer* r);
  // Lets the graphics of the subtree that show make what they draw from (see Graphic::Prepare).
  void Prepare(SDL_Renderer* r);

  // Enabled root canvases, topmost first (highest sorting order; later ones first among equals).
  static std::vector<Canvas*>& RootCanvasesTopFirst();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Lays the canvas out and calls visit(graphic, context, alpha) for each graphic that shows.
  template <class Fn>
  void VisitShown(SDL_Renderer* r, Fn&& visit);

  int sortingOrder_ = 0;
  int layer_ = -1;
  uint64_t serial_ = 0;
  float scale_ = 1;
  int laidOutW_ = -1, laidOutH_ = -1;
};

class GraphicRaycaster : public Component {};

}  // namespace engine
