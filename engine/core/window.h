// The app window and its SDL renderer. Portrait 540x960 and resizable; headless runs use SDL's
// dummy video driver and the software renderer. In a window the renderer is OpenGL, unless the
// only OpenGL there is a software rasteriser: then the software renderer draws straight into the
// window's pixels, which stay as drawn between frames, so a frame may redraw and present only the
// parts that changed (SDL_RENDER_DRIVER picks a renderer by name instead). F11 toggles fullscreen. The size lives here once:
// other code reads it through Window::width()/height() (the default size while no window is open)
// or Window::kDefaultWidth/kDefaultHeight (the reference the scripts and layouts are written for).
//   Window::Open({.headless = true});  SDL_Renderer* r = Window::renderer();
#pragma once
#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

struct WindowDef;

class Window {
 public:
  // The window's size in pixels when it opens.
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // Opens the window and renderer; false (with an error line) if SDL cannot.
  static bool Open(const WindowDef& def);
  static void Close();
  static bool isOpen();
  static bool headless();
  static SDL_Window* sdlWindow();
  static SDL_Renderer* renderer();
  // Counts the renderers created: a texture made under one generation is the live renderer's
  // only while this number is unchanged (a new renderer may reuse the old one's address).
  static uint64_t rendererGeneration();
  // Output size in pixels (kDefaultWidth x kDefaultHeight without a renderer).
  static int width();
  static int height();
  static void ToggleFullscreen();
  // True when what was drawn stays in the renderer's target after a present (the software
  // renderer on the window's own pixels): a frame may then redraw only some regions.
  static bool keepsLastFrame();
  // Shows the drawn frame: only `rects` (window pixels) when the target keeps the last frame and
  // `count` > 0, else all of it.
  static void Present(const SDL_Rect* rects, int count);
  // Writes the current back buffer to a PNG (call after drawing, before present).
  static bool SaveScreenshot(const std::string& path);
};

struct WindowDef {
  std::string title = "Orbit Cat";
  int width = Window::kDefaultWidth;
  int height = Window::kDefaultHeight;
  bool headless = false;
  bool resizable = true;
};

}  // namespace engine
