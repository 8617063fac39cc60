// Screen-space drawing after the world: UI canvases and overlays (transition cover, ads, toasts)
// register a draw callback with a sorting order; the renderer calls them lowest first, after the
// world has been drawn through the camera. Equal orders draw in registration order.
//   int id = ScreenLayers::Add(100, [this](SDL_Renderer* r) { DrawCover(r); });
//   ScreenLayers::Remove(id);   // in OnDestroy
#pragma once
#include <functional>

struct SDL_Renderer;

namespace engine {

class ScreenLayers {
 public:
  using DrawFn = std::function<void(SDL_Renderer*)>;
  // Adds a layer; returns its id.
  static int Add(int sortingOrder, DrawFn draw);
  // Changes the sorting order of a layer.
  static void SetOrder(int id, int sortingOrder);
  static void Remove(int id);
  // Draws every layer in order (the renderer's draw stage calls this).
  static void DrawAll(SDL_Renderer* r);
};

}  // namespace engine
