// Scripted input (--input FILE): events by frame number, fed to Input at the start of their frame
// as if a player had pressed them. One event per line, "#" starts a comment:
//   30 tap 270 700          press the primary pointer at (270, 700) of the 540x960 window, release next frame
//   31 press 270 700        / release X Y: hold or let go of the pointer
//   60 key_down space       / key_up NAME: an SDL key name
//   90 button_down a        / button_up NAME: a b x y up down left right start back
//   120 pause               / resume: as if the window were minimised and restored; quit
//   200 clock +30          an action another module adds (SetAction): "clock" jumps the UTC clock
//   0 set seed 7            a setting of the session (a recording's seed, device, clock, scene)
//   1 dt 0.0166667          the real seconds of every frame from frame 1 on, until the next dt line
// Events of one frame run in the order written. A new built-in event is one row of the table at
// the top of input_script.cpp; an action that belongs to another module is added with SetAction.
//   InputScript::LoadText("60 key_down space\n61 key_up space\n");
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class InputScript {
 public:
  // Adds the events of a script file; false with an error line if it cannot be read.
  static bool Load(const std::string& path);
  // Adds the events of a script text; lines that cannot be read are skipped with a warning.
  static bool LoadText(std::string_view text);
  // Adds an action of another module: "<frame> <action> <arg>" runs `run(arg)` at that frame. An
  // action neither built in nor added is named in a warning when it is due.
  static void SetAction(const std::string& action, std::function<void(const std::string& arg)> run);
  // A setting of the loaded script ("0 set NAME VALUE"), or none.
  static std::optional<std::string> Setting(std::string_view name);
  // The real seconds the script gives frame `frame` (its last dt line at or before it), or none.
  static std::optional<double> FrameTime(int64_t frame);
  // The script name of a controller button ("a", "left"), or empty.
  static std::string ButtonName(int sdlButton);
  // Runs the events due by Time::frameCount (Input's frame start calls it).
  static void RunDue();
  // Events not yet run.
  static size_t EventsLeft();
  // Drops every event and added action (tests).
  static void Reset();
};

}  // namespace engine
