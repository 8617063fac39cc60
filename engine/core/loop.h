// The frame loop. Every frame runs these stages, always in this order:
//   1. poll platform events (input state, window focus and minimise -> pause/resume callbacks,
//      quit), the input and network hooks, a queued scene load or asset unload;
//   2. components added since the last frame get Start;
//   3. fixed physics steps for the elapsed game time (Time::fixedDeltaTime each): physics-step
//      waits resume, the world steps, contact and trigger callbacks are delivered after the step;
//   4. Update of active components, in creation order;
//   5. routines resume: next-frame, game-time, real-time and wait-until waits;
//   6. tweens advance;
//   7. draw: the world through the camera, UI canvases by sorting order, then overlays; present;
//      the present (and the drawing itself) is skipped when the frame would look as the last
//      one did and no window event came in (submitDraw says so), and only the changed regions
//      are drawn and presented where the renderer keeps the last frame;
//   8. end-of-frame waits resume; pending Destroy calls take effect;
//   9. pace to Application::targetFrameRate by sleeping (windowed runs only).
// While the app is paused (minimised, or a script's "pause") a frame runs stage 1 only, plus the
// draw stage while something owns the screen then (drawWhilePaused: a full-screen ad over the
// frozen game, as a phone shows an ad's own activity over the paused app).
// The engine libraries plug into stages 1, 3, 6 and 7 through LoopHooks; the loop owns the order.
//   Loop::Boot(0);  while (Loop::Frame(Loop::NextFrameTime())) {}
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

struct LoopHooks {
  std::vector<std::function<void(const SDL_Event&)>> onEvent;  // stage 1, per SDL event
  std::vector<std::function<void()>> beginFrame;               // stage 1, after events
  std::vector<std::function<void(float)>> physicsStep;         // stage 3, per fixed step (seconds)
  std::vector<std::function<void()>> tweens;                   // stage 6
  std::vector<std::function<void()>> draw;                     // stage 7, in order added
  std::vector<std::function<void()>> endFrame;                 // after stage 8 (input edge reset)
  std::vector<std::function<bool()>> drawWhilePaused;          // any true: a paused frame still draws
  std::function<void()> beginDraw;  // stage 7, before the draw hooks
  // Stage 7, after the draw hooks: sends what they drew, or nothing when it is what the last
  // frame showed; false skips the present. `force` sends it anyway. Unset: always present.
  std::function<bool(bool force)> submitDraw;
  // Stage 7, after a frame was sent: shows it (only the parts drawn, where the renderer keeps
  // the last frame). Unset: SDL_RenderPresent.
  std::function<void()> present;
  // At exit, after every object and routine is gone, in reverse order added: modules release
  // what they hold (fonts, devices).
  std::vector<std::function<void()>> shutdown;
};

struct LoopDef {
  bool headless = false;
  double fixedFrameTime = 1.0 / 60.0;  // headless frame time in seconds
  int64_t maxFrames = -1;              // stop after this many frames (-1: run until quit)
  std::string screenshotPath;          // written after drawing the last frame
  double slowFrameSeconds = 0;         // work time of every frame (to test the TV guard)
  bool draw = true;                    // false: stage 7 is skipped (the screenshot frame still draws)
  // When set and it answers for a frame, that frame runs with its seconds instead (a replayed
  // recording's frame times).
  std::function<std::optional<double>(int64_t frame)> frameTimeOverride;
};

class Loop {
 public:
  static LoopHooks& hooks();
  static void Configure(const LoopDef& def);
  static const LoopDef& config();
  // Runs the start-up stages and loads `firstScene` (Earliest, BeforeFirstScene, load, AfterFirstScene).
  static void Boot(int firstScene);
  // Runs one frame with `realDt` seconds of real time; false once the app should quit.
  static bool Frame(double realDt);
  // The real seconds the current frame was given (as passed to Frame, before the cap).
  static double frameTime();
  // Real time since the last frame (windowed) or the fixed frame time (headless), after pacing.
  static double NextFrameTime();
  // Boot, then frames until quit or maxFrames, then Shutdown. Returns the process exit code.
  static int Run(int firstScene);
  // Destroys every object (surviving ones too) and every routine frame, suspended or not, then
  // runs the shutdown hooks. Nothing of the scene is left for a leak check to find.
  static void Shutdown();
  // Sends the pause or resume callbacks as a minimise/restore does.
  static void SetPaused(bool paused);
  // Resets time, frame counters and state (tests).
  static void ResetForTests();
};

}  // namespace engine
