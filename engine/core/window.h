// The app window and its SDL renderer. Portrait 540x960 and resizable; headless runs use SDL's
// dummy video driver and the software renderer. F11 toggles fullscreen.
//   Window::Open({.headless = true});  SDL_Renderer* r = Window::renderer();
#pragma once
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowDef {
  std::string title = "Orbit Cat";
  int width = 540;
  int height = 960;
  bool headless = false;
  bool resizable = true;
};

class Window {
 public:
  // Opens the window and renderer; false (with an error line) if SDL cannot.
  static bool Open(const WindowDef& def);
  static void Close();
  static bool isOpen();
  static bool headless();
  static SDL_Window* sdlWindow();
  static SDL_Renderer* renderer();
  // Output size in pixels.
  static int width();
  static int height();
  static void ToggleFullscreen();
  // Writes the current back buffer to a PNG (call after drawing, before present).
  static bool SaveScreenshot(const std::string& path);
};

}  // namespace engine
