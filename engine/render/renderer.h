// Renderer: the draw stage of the frame. Install() adds it to the loop; each frame it clears to
// the main camera's background colour, draws every enabled world drawable (sprites, lines,
// particles, triangle meshes) through the main camera, lowest sorting order first (equal orders:
// larger z first, then creation order), then the screen layers (UI canvases, overlays).
// World renderers (WorldRenderer components) are drawn while enabled.
//   Renderer::Install();   // once, at start-up, after the window opened
#pragma once
#include <SDL_render.h>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class Texture;

// How world units map to pixels for the frame being drawn.
struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  Vector2 cameraPos;
  float pixelsPerUnit = 100;
  float halfWidth = 270, halfHeight = 480;  // output half size in pixels
  Rect view;                                // world rectangle in view

  // World point to output pixels (top-left origin, y down).
  SDL_FPoint ToPixels(Vector2 world) const {
    return {(world.x - cameraPos.x) * pixelsPerUnit + halfWidth, halfHeight - (world.y - cameraPos.y) * pixelsPerUnit};
  }
  // True when a world box (centre, half extents) touches the view.
  bool Visible(Vector2 center, Vector2 extents) const {
    return center.x + extents.x >= view.xMin() && center.x - extents.x <= view.xMax() &&
           center.y + extents.y >= view.yMin() && center.y - extents.y <= view.yMax();
  }
};

// A world-space thing the renderer draws while it is registered; it leaves the list when it
// dies. Components derive from WorldRenderer, which registers them while enabled.
class Drawable {
 public:
  virtual ~Drawable() { UnregisterDrawable(); }
  virtual void Draw(const DrawContext& ctx) = 0;
  // Sort key: sorting order, then depth (larger z drawn first).
  virtual int drawOrder() const = 0;
  virtual float drawDepth() const = 0;

 protected:
  void RegisterDrawable();
  void UnregisterDrawable();

 private:
  friend class Renderer;
  uint64_t drawSeq_ = 0;
  bool registered_ = false;
};

// Base of the world components (sprites, lines, meshes, particles, skeletons): drawn while
// enabled, in `sortingOrder`, then by depth (the object's z unless a renderer says otherwise).
class WorldRenderer : public Component, public Drawable {
 public:
  int sortingOrder = 0;
  int drawOrder() const override { return sortingOrder; }
  float drawDepth() const override;

 protected:
  void OnEnable() override { RegisterDrawable(); }
  void OnDisable() override { UnregisterDrawable(); }
};

class Renderer {
 public:
  // Adds the draw stage to the frame loop (idempotent).
  static void Install();
  // Clears, draws the world through the main camera and then the screen layers (the draw hook).
  static void DrawFrame();
  // Draws the world drawables through `camera` into `r` (no clear).
  static void DrawWorld(SDL_Renderer* r, const Camera& camera);
  // The frame's mapping for a camera and an output.
  static DrawContext ContextFor(SDL_Renderer* r, const Camera& camera);
  // Number of registered drawables and how many the last frame drew (tests, benchmarks).
  static int registeredCount();
  static int lastDrawnCount();

  // Draws textured triangles with per-vertex colours in output pixels (null texture: white).
  static void DrawTriangles(SDL_Renderer* r, const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);

 private:
  friend class Drawable;
};

// 8-bit colour for SDL from a float colour, clamped.
inline SDL_Color ToSdlColor(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace engine
