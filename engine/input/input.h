// Input state of the current frame: keys, the primary pointer (mouse left button or a touch),
// touches, controllers (hot-plugged through SDL's game-controller API), the named axes and
// UI navigation. Fed by SDL events or by a script of events by frame number (--input FILE,
// input_script.h). Which keys and buttons drive which axis: the binding table atop input.cpp.
//   if (Input::GetAxisRaw("Fire1") > 0) Shoot();     // Space, Left Ctrl, Up, controller south
//   if (Input::GetMouseButtonDown(0)) ...            // click or touch began this frame
#pragma once
#include <SDL_keycode.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

union SDL_Event;

namespace engine {

enum class NavDirection { None, Up, Down, Left, Right };

class Input {
 public:
  // Installs the input hooks into the frame loop (once, at start-up).
  static void Install();

  // 1 while the axis' positive control is held, -1 for a negative one, else 0.
  // Axes: "Fire1", "Horizontal", "Vertical", "Submit", "Cancel".
  static float GetAxisRaw(std::string_view axis);
  static bool GetButton(std::string_view axis) { return GetAxisRaw(axis) != 0; }
  static bool GetButtonDown(std::string_view axis);

  static bool GetKey(SDL_Keycode key);
  static bool GetKeyDown(SDL_Keycode key);
  static bool GetKeyUp(SDL_Keycode key);
  // Button 0 is the primary pointer: mouse left or the first touch.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pointer position in window pixels, origin at the bottom left (like the UI's screen space).
  static Vector2 mousePosition();
  // True while any key, mouse button, touch or controller button is held.
  static bool anyKey();
  static bool anyKeyDown();
  static int touchCount();

  // UI navigation this frame: arrows or D-pad (with key repeat), Enter or south, Escape, the
  // Android back key or east.
  static NavDirection GetNavigation();
  static bool GetSubmitDown();
  static bool GetCancelDown();

  // Loads a script of input events, replayed by frame number (the format: input_script.h); false
  // with an error if unreadable.
  static bool LoadScript(const std::string& path);
  static bool LoadScriptText(std::string_view text);
  // Adds a script action of another module: "<frame> <action> <arg>" runs `run(arg)` at that
  // frame (main adds "clock +S" / "clock -S").
  static void SetScriptAction(const std::string& action, std::function<void(const std::string& arg)> run);

  // Feeds one SDL event (the loop does this); tests may call it too.
  static void HandleEvent(const SDL_Event& e);
  // Direct injection (tests): held state changes now and counts for this frame.
  static void InjectKey(SDL_Keycode key, bool down);
  static void InjectPointer(Vector2 windowPixelsTopLeft, bool down);
  static void InjectControllerButton(int sdlButton, bool down);
  // Swallows the input for everyone who reads after the call (an ad overlay over the game): this
  // frame's edges go, and held keys, buttons, touches and the pointer read as released until
  // they are pressed again.
  static void Consume();
  // Clears per-frame edges (the loop calls it at the end of each frame) / everything (tests).
  static void EndFrame();
  static void Reset();
};

}  // namespace engine
