// The app window and its SDL renderer. Portrait 540x960 and resizable; headless runs use SDL's
// dummy video driver and the software renderer. F11 toggles fullscreen. The size lives here once:
// other code reads it through Window::width()/height() (the default size while no window is open)
// or Window::kDefaultWidth/kDefaultHeight (the reference the scripts and layouts are written for).
//   Window::Open({.headless = true});  SDL_Renderer* r = Window::renderer();
#pragma once
#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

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
