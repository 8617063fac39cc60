#include "engine/core/loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/startup.h"
#include "engine/core/time.h"
#include "engine/core/window.h"

namespace engine {
namespace {

// At most this many physics steps per frame; a longer stall drops the rest.
constexpr int kMaxPhysicsStepsPerFrame = 8;

using Clock = std::chrono::steady_clock;

struct State {
  LoopHooks hooks;
  LoopDef def;
  double physicsAccumulator = 0;
  Clock::time_point start = Clock::now();
  Clock::time_point lastFrame = Clock::now();
  bool simulatedClock = true;  // tests and headless runs: real time advances only by frames
  bool eventsSinceDraw = true;  // a window event came in (or nothing was drawn yet) since the last draw
  double simulatedNow = 0;
  double frameTime = 0;  // realDt of the current frame
};

State& S() {
  static State s;
  return s;
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void PollEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  auto& s = S();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // Exposed, resized, focus changed, or the renderer lost its pixels: drawn whole next.
        s.eventsSinceDraw = true;
        break;
      default: break;
    }
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Loop::SetPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) Loop::SetPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ObjectRegistry::BroadcastFocus(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ObjectRegistry::BroadcastFocus(false);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) Window::ToggleFullscreen();
        break;
      default: break;
    }
    for (auto& h : s.hooks.onEvent) h(e);
  }
}

bool DrawsWhilePaused() {
  for (auto& h : S().hooks.drawWhilePaused)
    if (h()) return true;
  return false;
}

// Stage 7: draw, the screenshot of the last frame, present.
void Draw(bool last) {
  auto& s = S();
  SDL_Renderer* r = Window::renderer();
  bool wantShot = last && !s.def.screenshotPath.empty();
  if (!r || !(s.def.draw || wantShot)) return;
  if (s.hooks.beginDraw) s.hooks.beginDraw();
  for (auto& h : s.hooks.draw) h();
  const bool drawn = !s.hooks.submitDraw || s.hooks.submitDraw(s.eventsSinceDraw || wantShot);
  s.eventsSinceDraw = false;
  if (wantShot) Window::SaveScreenshot(s.def.screenshotPath);
  if (drawn) {
    if (s.hooks.present) s.hooks.present();
    else SDL_RenderPresent(r);
  }
}

}  // namespace

double Time::realtimeSinceStartup() {
  auto& s = S();
  return s.simulatedClock ? s.simulatedNow : SecondsSince(s.start);
}

LoopHooks& Loop::hooks() { return S().hooks; }

void Loop::Configure(const LoopDef& def) {
  auto& s = S();
  s.def = def;
  s.simulatedClock = def.headless;
  s.start = Clock::now();
  s.lastFrame = s.start;
}

const LoopDef& Loop::config() { return S().def; }

void Loop::Boot(int firstScene) {
  Startup::Run(StartupStage::Earliest);
  Startup::Run(StartupStage::BeforeFirstScene);
  SceneManager::LoadSceneAsync(firstScene);
  SceneManager::ProcessPendingLoad();
  Startup::Run(StartupStage::AfterFirstScene);
}

bool Loop::Frame(double realDt) {
  auto& s = S();
  // 1. time, platform events, input and network hooks, queued loads
  s.frameTime = realDt;
  if (s.simulatedClock) s.simulatedNow += realDt;
  float dt = static_cast<float>(std::min<double>(realDt, Time::maximumDeltaTime));
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::unscaledTime = Time::realtimeSinceStartup();
  Time::time += Time::deltaTime;
  ++Time::frameCount;
  PollEvents();
  for (auto& h : s.hooks.beginFrame) h();
  bool last = s.def.maxFrames >= 0 && Time::frameCount >= s.def.maxFrames;
  if (Application::isPaused) {
    // In the background the app runs nothing: no game time, callbacks, routines or drawing. Only
    // events, input scripts and the network go on (a headless run paused by its script).
    Time::time -= Time::deltaTime;
    Time::deltaTime = 0;
    if (DrawsWhilePaused()) Draw(last);
    for (auto& h : s.hooks.endFrame) h();
    return !Application::quitRequested && !last;
  }
  SceneManager::ProcessPendingLoad();
  Resources::ProcessPendingUnload();

  // 2. start callbacks
  ObjectRegistry::StartPending();

  // 3. fixed physics steps
  s.physicsAccumulator += Time::deltaTime;
  int steps = 0;
  while (s.physicsAccumulator + 1e-7 >= Time::fixedDeltaTime) {
    s.physicsAccumulator -= Time::fixedDeltaTime;
    if (steps++ >= kMaxPhysicsStepsPerFrame) continue;
    Routines::ResumePhysicsStep();
    for (auto& h : s.hooks.physicsStep) h(Time::fixedDeltaTime);
  }

  // 4. per-frame callbacks
  ObjectRegistry::UpdateAll();

  // 5. routines
  Routines::ResumeFrameWaits();

  // 6. tweens
  for (auto& h : s.hooks.tweens) h();

  // 7. draw and present
  Draw(last);

  // 8. end of frame
  Routines::ResumeEndOfFrame();
  ObjectRegistry::FlushDestroyed();
  for (auto& h : s.hooks.endFrame) h();

  // A slow device: the frame's work takes this long (headless: NextFrameTime accounts for it).
  if (s.def.slowFrameSeconds > 0 && !s.simulatedClock)
    std::this_thread::sleep_for(std::chrono::duration<double>(s.def.slowFrameSeconds));
  return !Application::quitRequested && !last;
}

double Loop::NextFrameTime() {
  auto& s = S();
  // Headless: the fixed frame time, or the slow frame's work when that is longer (as pacing would).
  if (s.simulatedClock) return std::max(s.def.fixedFrameTime, s.def.slowFrameSeconds);
  // 9. pace by sleeping to the target frame rate
  int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
  double budget = 1.0 / fps;
  double elapsed = SecondsSince(s.lastFrame);
  if (elapsed < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - elapsed));
  auto now = Clock::now();
  double dt = std::chrono::duration<double>(now - s.lastFrame).count();
  s.lastFrame = now;
  return dt;
}

int Loop::Run(int firstScene) {
  Boot(firstScene);
  S().lastFrame = Clock::now();
  double dt = S().def.headless ? S().def.fixedFrameTime : 1.0 / 60.0;
  while (true) {
    while (Application::isPaused && !Application::quitRequested && !S().def.headless && !DrawsWhilePaused()) {
      SDL_WaitEventTimeout(nullptr, 100);
      PollEvents();
      S().lastFrame = Clock::now();
    }
    if (S().def.frameTimeOverride)
      if (auto given = S().def.frameTimeOverride(Time::frameCount + 1)) dt = *given;
    if (!Frame(dt)) break;
    dt = NextFrameTime();
  }
  ObjectRegistry::BroadcastQuit();
  Shutdown();
  return 0;
}

double Loop::frameTime() { return S().frameTime; }

void Loop::Shutdown() {
  // Routine frames first, while the objects their locals point at still live; destructors of
  // components may start or stop routines, so once more after the objects.
  Routines::Clear();
  ObjectRegistry::DestroyAll();
  Routines::Clear();
  auto hooks = std::move(S().hooks.shutdown);
  S().hooks.shutdown.clear();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

void Loop::SetPaused(bool paused) {
  if (Application::isPaused == paused) return;
  Application::isPaused = paused;
  S().eventsSinceDraw = true;
  ObjectRegistry::BroadcastPause(paused);
}

void Loop::ResetForTests() {
  auto& s = S();
  Routines::Clear();
  ObjectRegistry::DestroyAll();
  s.physicsAccumulator = 0;
  s.eventsSinceDraw = true;
  s.simulatedClock = true;
  s.simulatedNow = 0;
  Time::deltaTime = Time::unscaledDeltaTime = 0;
  Time::time = Time::unscaledTime = 0;
  Time::timeScale = 1;
  Time::frameCount = 0;
  Application::targetFrameRate = 60;
  Application::quitRequested = false;
  Application::isPaused = false;
}

}  // namespace engine
