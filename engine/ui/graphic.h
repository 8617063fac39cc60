// Graphic: what Image and Text share. A colour (with alpha), a tint that a Selectable's colour
// transition sets, and raycastTarget (pointers hit it). Drawn by its canvas in hierarchy order
// (children over parents, later siblings over earlier ones), with the alpha of the canvas groups
// above it. Put one graphic per RectTransform object.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class RectTransform;
class Canvas;

// What a canvas hands to each graphic it draws.
struct UiDrawContext {
  SDL_Renderer* renderer = nullptr;
  float screenHeight = 0;  // pixels; UI space has its origin at the bottom left, SDL at the top left
  float scaleFactor = 1;   // screen pixels per canvas unit of the root canvas
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Pointers hit this graphic (and so the selectable it belongs to).
  bool raycastTarget = true;
  // Multiplied into the colour; the colour transition of a Selectable writes it.
  Color tint = Color::white();

  // The rectangle it fills (null if the object has a plain Transform: a set-up error).
  RectTransform* rectTransform() const;
  // Colour as drawn: colour x tint, alpha x `groupAlpha`.
  Color DrawColor(float groupAlpha) const;
  // Draws into the renderer (its canvas calls this).
  virtual void Draw(const UiDrawContext& ctx, float groupAlpha) = 0;
  // Makes what Draw draws from, ahead of the frame's drawing (its canvas calls this while images
  // are still decoding, so a text renders its glyphs meanwhile); nothing by default.
  virtual void Prepare(const UiDrawContext& ctx) { (void)ctx; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  // Draws the part of the rectangle given in normalised coordinates (0..1, origin bottom left)
  // as a triangle fan from points[0], with the texture region `uv` (texture fractions, top-left
  // origin). At most 8 points.
  void DrawFan(const UiDrawContext& ctx, SDL_Texture* tex, const Rect& uv, const Vector2* points, int count,
               Color c) const;
  // Draws the part [n0, n1] of the rectangle (normalised, origin bottom left) with the texture
  // region `src` (pixels, top-left origin; null: the whole texture) as one blit, which the
  // software renderer does many times faster than triangles. Only for an unrotated, unmirrored
  // rectangle: returns false (nothing drawn) otherwise.
  // A null texture fills with the plain colour (opaque fills skip blending).
  bool DrawAxisAligned(const UiDrawContext& ctx, SDL_Texture* tex, const SDL_Rect* src, Vector2 n0, Vector2 n1,
                       Color c) const;
};

}  // namespace engine
