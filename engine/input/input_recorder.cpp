/*
 * Writes input changes as text lines that InputScript can read back, each starting with the
 * current frame number. One static state holds the open file, and while that is null the Note
 * calls and both frame hooks write nothing. Start writes the settings and hooks into the loop;
 * from then on BeginFrame logs changes of frame time and pause state, EndFrame flushes, and Stop
 * closes the file.
 */
#include "engine/input/input_recorder.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input_script.h"

namespace engine {
namespace {

struct State {
  std::FILE* file = nullptr;
  double lastFrameTime = -1;
  bool paused = false;
  bool hooked = false;
};

State& S() {
  static State s;
  return s;
}

void Line(const std::string& text) {
  if (S().file) std::fprintf(S().file, "%lld %s\n", static_cast<long long>(Time::frameCount), text.c_str());
}

// Frame start (before the scripts and the game read input): the frame's time and the pause state.
void BeginFrame() {
  auto& s = S();
  if (!s.file) return;
  // A dt line holds until the next one on replay, so only changes are written; 17 significant
  // digits bring back the identical double.
  if (double dt = Loop::frameTime(); dt != s.lastFrameTime) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "dt %.17g", dt);
    Line(buf);
    s.lastFrameTime = dt;
  }
  if (Application::isPaused != s.paused) {
    s.paused = Application::isPaused;
    Line(s.paused ? "pause" : "resume");
  }
}

void EndFrame() {
  if (S().file) std::fflush(S().file);
}

}  // namespace

bool InputRecorder::Start(const std::string& path, const std::vector<std::pair<std::string, std::string>>& settings) {
  Stop();
  auto& s = S();
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    Debug::LogError("Cannot record the session to " + path + ".");
    return false;
  }
  std::fprintf(s.file, "# Orbit Cat session: replay with --input %s\n", path.c_str());
  for (const auto& [name, value] : settings) std::fprintf(s.file, "0 set %s %s\n", name.c_str(), value.c_str());
  std::fflush(s.file);
  // Forces a dt line on the first recorded frame, even if an earlier recording ended with the same
  // frame time.
  s.lastFrameTime = -1;
  s.paused = Application::isPaused;
  // Stop leaves the hooks in place, so a later Start must not add them again.
  if (!s.hooked) {
    s.hooked = true;
    Loop::hooks().beginFrame.push_back(BeginFrame);
    Loop::hooks().endFrame.push_back(EndFrame);
  }
  return true;
}

void InputRecorder::Stop() {
  auto& s = S();
  if (!s.file) return;
  if (Application::quitRequested) Line("quit");
  std::fclose(s.file);
  s.file = nullptr;
}

bool InputRecorder::recording() { return S().file != nullptr; }

void InputRecorder::NoteKey(int sdlKey, bool down) {
  Line(std::string(down ? "key_down " : "key_up ") + SDL_GetKeyName(sdlKey));
}

void InputRecorder::NoteButton(int sdlButton, bool down) {
  std::string name = InputScript::ButtonName(sdlButton);
  // Buttons without a script name are dropped, as a replay could not look them up.
  if (!name.empty()) Line(std::string(down ? "button_down " : "button_up ") + name);
}

// Scripts place the pointer in pixels of the window at its default size.
void InputRecorder::NotePointer(float windowX, float windowY, bool down) {
  // Inverse of the scaling done on replay: with a 540x960 default and a 1080x1920 window, (540,
  // 1400) is written as 270.0 700.0.
  const float sx = static_cast<float>(Window::kDefaultWidth) / static_cast<float>(Window::width());
  const float sy = static_cast<float>(Window::kDefaultHeight) / static_cast<float>(Window::height());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %.1f %.1f", down ? "press" : "release", windowX * sx, windowY * sy);
  Line(buf);
}

}  // namespace engine
