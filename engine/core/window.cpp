#include "engine/core/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/png_file.h"
#include "engine/core/sdl_memory.h"

namespace engine {
namespace {
struct State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool headless = false;
  bool fullscreen = false;
  bool keepsLastFrame = false;  // the software renderer on the window surface (or headless)
  uint64_t rendererGeneration = 0;
};
State& S() {
  static State s;
  return s;
}

// Names of the OpenGL renderers that rasterise on the CPU: drawing through them costs several
// times what SDL's own software renderer costs for the same frame, and the GL back buffer must be
// drawn whole every frame.
constexpr const char* kSoftwareGl[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};

// True when `r` is an OpenGL renderer whose rasteriser runs on the CPU.
bool IsSoftwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : kSoftwareGl)
    if (SDL_strstr(name, soft)) return true;
  return false;
}

// The window's renderer: software headless; in a window OpenGL on a real GPU, and the software
// renderer on the window surface where OpenGL itself runs on the CPU.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool headless) {
  if (headless) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (r && (asked && *asked)) return r;
  if (r && !IsSoftwareGl(r)) return r;
  if (r) {
    SDL_DestroyRenderer(r);
    Debug::Log("OpenGL here rasterises on the CPU: drawing with the software renderer");
  }
  // The window surface in plain memory (not a GL texture), so presenting a few rects is cheap.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
}  // namespace

bool Window::Open(const WindowDef& def) {
  auto& s = S();
  if (s.window) return true;
  SdlMemory::Install();  // SDL's small blocks from a pool of their own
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
  s.renderer = CreateRenderer(s.window, def.headless);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    Debug::LogError(std::string("Could not create the renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  s.keepsLastFrame = SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  ++s.rendererGeneration;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void Window::Close() {
  auto& s = S();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.renderer = nullptr;
  s.window = nullptr;
  s.keepsLastFrame = false;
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

bool Window::keepsLastFrame() { return S().keepsLastFrame; }

void Window::Present(const SDL_Rect* rects, int count) {
  auto& s = S();
  if (!s.renderer) return;
  if (!s.keepsLastFrame || count <= 0 || !rects) {
    SDL_RenderPresent(s.renderer);
    return;
  }
  // The software renderer draws into the window surface itself: finish the queued drawing, then
  // send only the changed rects to the screen.
  SDL_RenderFlush(s.renderer);
  SDL_UpdateWindowSurfaceRects(s.window, rects, count);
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
  std::string error;
  bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, surf->pixels, surf->pitch) == 0;
  if (!ok) error = SDL_GetError();
  ok = ok && SavePng(surf, path, error);
  SDL_FreeSurface(surf);
  if (!ok) Debug::LogError("Could not write the screenshot " + path + ": " + error);
  return ok;
}

}  // namespace engine
