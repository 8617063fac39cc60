#include "engine/core/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine {
namespace {
struct State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool headless = false;
  bool fullscreen = false;
  uint64_t rendererGeneration = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Window::Open(const WindowDef& def) {
  auto& s = S();
  if (s.window) return true;
  s.headless = def.headless;
  if (def.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Could not start the video system: ") + SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.headless) flags |= SDL_WINDOW_HIDDEN;
  s.window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                              def.height, flags);
  if (!s.window) {
    Debug::LogError(std::string("Could not open the window: ") + SDL_GetError());
    return false;
  }
  Uint32 rflags = def.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  s.renderer = SDL_CreateRenderer(s.window, -1, rflags);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    Debug::LogError(std::string("Could not create the renderer: ") + SDL_GetError());
    return false;
  }
  ++s.rendererGeneration;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  IMG_Init(IMG_INIT_PNG);
  return true;
}

void Window::Close() {
  auto& s = S();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.renderer = nullptr;
  s.window = nullptr;
}

bool Window::isOpen() { return S().window != nullptr; }
bool Window::headless() { return S().headless; }
SDL_Window* Window::sdlWindow() { return S().window; }
SDL_Renderer* Window::renderer() { return S().renderer; }
uint64_t Window::rendererGeneration() { return S().rendererGeneration; }

int Window::width() {
  int w = kDefaultWidth, h = kDefaultHeight;
  if (S().renderer) SDL_GetRendererOutputSize(S().renderer, &w, &h);
  return w;
}

int Window::height() {
  int w = kDefaultWidth, h = kDefaultHeight;
  if (S().renderer) SDL_GetRendererOutputSize(S().renderer, &w, &h);
  return h;
}

void Window::ToggleFullscreen() {
  auto& s = S();
  if (!s.window) return;
  s.fullscreen = !s.fullscreen;
  SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::SaveScreenshot(const std::string& path) {
  auto& s = S();
  if (!s.renderer) return false;
  int w = width(), h = height();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surf) return false;
  bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, surf->pixels, surf->pitch) == 0 &&
            IMG_SavePNG(surf, path.c_str()) == 0;
  SDL_FreeSurface(surf);
  if (!ok) Debug::LogError("Could not write the screenshot " + path + ": " + SDL_GetError());
  return ok;
}

}  // namespace engine
