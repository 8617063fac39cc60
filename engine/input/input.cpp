#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"

namespace engine {
namespace {

// ---- bindings ----
// Every named control and what drives it, one row per key or controller button. An axis reads
// `value` while the row's control is held (a positive and a negative row held together cancel);
// `nav` is the UI navigation the control drives (with key repeat).
enum class Source { Key, Button };
struct Binding {
  std::string_view axis;
  Source source;
  int code;  // SDL_Keycode or SDL_GameControllerButton
  float value = 1;
  NavDirection nav = NavDirection::None;
};
constexpr Binding kBindings[] = {
    {"Fire1", Source::Key, SDLK_SPACE},
    {"Fire1", Source::Key, SDLK_LCTRL},
    {"Fire1", Source::Key, SDLK_UP},
    {"Fire1", Source::Button, SDL_CONTROLLER_BUTTON_A},
    {"Submit", Source::Key, SDLK_RETURN},
    {"Submit", Source::Key, SDLK_KP_ENTER},
    {"Submit", Source::Button, SDL_CONTROLLER_BUTTON_A},
    {"Cancel", Source::Key, SDLK_ESCAPE},
    {"Cancel", Source::Key, SDLK_AC_BACK},  // Android's back key
    {"Cancel", Source::Button, SDL_CONTROLLER_BUTTON_B},
    {"Horizontal", Source::Key, SDLK_RIGHT, 1, NavDirection::Right},
    {"Horizontal", Source::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, NavDirection::Right},
    {"Horizontal", Source::Key, SDLK_LEFT, -1, NavDirection::Left},
    {"Horizontal", Source::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, NavDirection::Left},
    {"Vertical", Source::Key, SDLK_UP, 1, NavDirection::Up},
    {"Vertical", Source::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, NavDirection::Up},
    {"Vertical", Source::Key, SDLK_DOWN, -1, NavDirection::Down},
    {"Vertical", Source::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, NavDirection::Down},
};

// The primary pointer (mouse button 0): this mouse button, or the first finger down.
constexpr Uint8 kPointerMouseButton = SDL_BUTTON_LEFT;

// Held navigation repeats after this delay, then at this interval (seconds of real time).
constexpr double kNavRepeatDelay = 0.4;
constexpr double kNavRepeatInterval = 0.12;

// A small set of key or button codes in fixed storage, so a press never reaches the heap. Far
// more codes than fingers and thumbs can hold at once; a press beyond that is dropped.
class CodeSet {
 public:
  static constexpr int kCapacity = 32;
  // False when the code was there already (or there is no room).
  bool insert(int code) {
    if (count(code) || size_ == kCapacity) return false;
    codes_[size_++] = code;
    return true;
  }
  bool erase(int code) {
    auto end = codes_.begin() + size_;
    auto it = std::find(codes_.begin(), end, code);
    if (it == end) return false;
    *it = codes_[--size_];
    return true;
  }
  int count(int code) const { return std::find(codes_.begin(), codes_.begin() + size_, code) != codes_.begin() + size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  std::array<int, kCapacity> codes_{};
  int size_ = 0;
};

// Keys or controller buttons: held now, and pressed or released this frame.
struct Controls {
  CodeSet held, down, up;
};

struct State {
  Controls keys, pad;
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  Vector2 pointer;  // window pixels, top-left origin
  std::map<SDL_FingerID, Vector2> touches;
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  NavDirection navHeld = NavDirection::None;
  double navNextRepeat = 0;
  NavDirection navThisFrame = NavDirection::None;
  bool installed = false;
  bool controllersStarted = false;
};

State& S() {
  static State s;
  return s;
}

const Controls& ControlsOf(Source source) { return source == Source::Key ? S().keys : S().pad; }

NavDirection NavOf(Source source, int code) {
  for (const Binding& b : kBindings)
    if (b.nav != NavDirection::None && b.source == source && b.code == code) return b.nav;
  return NavDirection::None;
}

void StartNav(NavDirection d) {
  if (d == NavDirection::None) return;
  auto& s = S();
  s.navHeld = d;
  s.navThisFrame = d;
  s.navNextRepeat = Time::realtimeSinceStartup() + kNavRepeatDelay;
}

void StopNav(NavDirection d) {
  if (S().navHeld == d) S().navHeld = NavDirection::None;
}

// A key or button went down or up: held state, this frame's edges and navigation.
void Press(Source source, int code, bool isDown) {
  Controls& c = source == Source::Key ? S().keys : S().pad;
  bool changed = false;
  if (isDown) {
    if (c.held.insert(code)) {
      c.down.insert(code);
      StartNav(NavOf(source, code));
      changed = true;
    }
  } else if (c.held.erase(code)) {
    c.up.insert(code);
    StopNav(NavOf(source, code));
    changed = true;
  }
  if (changed && InputRecorder::recording()) {
    if (source == Source::Key) InputRecorder::NoteKey(code, isDown);
    else InputRecorder::NoteButton(code, isDown);
  }
}

// True when one of the axis' controls is in `set` (held, down or up) of its source, with a
// value of the sign of `sign` (0: any).
bool AnyBound(std::string_view axis, CodeSet Controls::*set, float sign = 0) {
  for (const Binding& b : kBindings)
    if (b.axis == axis && (sign == 0 || b.value * sign > 0) && (ControlsOf(b.source).*set).count(b.code)) return true;
  return false;
}

// Controllers are looked for from the second frame on: scanning the devices takes milliseconds
// that the first frame on screen should not wait for. Connected ones then arrive as added events.
void StartControllers() {
  auto& s = S();
  if (s.controllersStarted || Time::frameCount < 2 || !SDL_WasInit(SDL_INIT_EVENTS)) return;
  s.controllersStarted = true;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no controllers is fine
}

void BeginFrame() {
  auto& s = S();
  StartControllers();
  InputScript::RunDue();
  if (s.navHeld != NavDirection::None && s.navThisFrame == NavDirection::None &&
      Time::realtimeSinceStartup() >= s.navNextRepeat) {
    s.navThisFrame = s.navHeld;
    s.navNextRepeat = Time::realtimeSinceStartup() + kNavRepeatInterval;
  }
}

}  // namespace

void Input::Install() {
  auto& s = S();
  if (s.installed) return;
  s.installed = true;
  Loop::hooks().onEvent.push_back([](const SDL_Event& e) { HandleEvent(e); });
  Loop::hooks().beginFrame.insert(Loop::hooks().beginFrame.begin(), [] { BeginFrame(); });
  Loop::hooks().endFrame.push_back([] { EndFrame(); });
}

float Input::GetAxisRaw(std::string_view axis) {
  float v = 0;
  if (AnyBound(axis, &Controls::held, 1)) v += 1;
  if (AnyBound(axis, &Controls::held, -1)) v -= 1;
  return v;
}

bool Input::GetButtonDown(std::string_view axis) { return AnyBound(axis, &Controls::down); }

bool Input::GetKey(SDL_Keycode key) { return S().keys.held.count(key) > 0; }
bool Input::GetKeyDown(SDL_Keycode key) { return S().keys.down.count(key) > 0; }
bool Input::GetKeyUp(SDL_Keycode key) { return S().keys.up.count(key) > 0; }

bool Input::GetMouseButton(int button) { return button == 0 && S().pointerHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }

Vector2 Input::mousePosition() {
  float h = static_cast<float>(Window::height());
  return {S().pointer.x, h - S().pointer.y};
}

bool Input::anyKey() {
  auto& s = S();
  return !s.keys.held.empty() || s.pointerHeld || !s.touches.empty() || !s.pad.held.empty();
}

bool Input::anyKeyDown() {
  auto& s = S();
  return !s.keys.down.empty() || s.pointerDown || !s.pad.down.empty();
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

NavDirection Input::GetNavigation() { return S().navThisFrame; }

bool Input::GetSubmitDown() { return GetButtonDown("Submit"); }
bool Input::GetCancelDown() { return GetButtonDown("Cancel"); }

bool Input::LoadScript(const std::string& path) { return InputScript::Load(path); }
bool Input::LoadScriptText(std::string_view text) { return InputScript::LoadText(text); }
void Input::SetScriptAction(const std::string& action, std::function<void(const std::string& arg)> run) {
  InputScript::SetAction(action, std::move(run));
}

void Input::HandleEvent(const SDL_Event& e) {
  auto& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat) InjectKey(e.key.keysym.sym, true);
      break;
    case SDL_KEYUP: InjectKey(e.key.keysym.sym, false); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == kPointerMouseButton && e.button.which != SDL_TOUCH_MOUSEID)
        InjectPointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, true);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == kPointerMouseButton && e.button.which != SDL_TOUCH_MOUSEID)
        InjectPointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, false);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) s.pointer = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      break;
    case SDL_FINGERDOWN: {
      Vector2 p{e.tfinger.x * Window::width(), e.tfinger.y * Window::height()};
      bool first = s.touches.empty();
      s.touches[e.tfinger.fingerId] = p;
      if (first) InjectPointer(p, true);
      break;
    }
    case SDL_FINGERUP: {
      s.touches.erase(e.tfinger.fingerId);
      if (s.touches.empty()) InjectPointer({e.tfinger.x * Window::width(), e.tfinger.y * Window::height()}, false);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        s.controllers[id] = gc;
        Debug::Log(std::string("Controller connected: ") + (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?"));
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = s.controllers.find(e.cdevice.which);
      if (it != s.controllers.end()) {
        SDL_GameControllerClose(it->second);
        s.controllers.erase(it);
        s.pad.held.clear();
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: InjectControllerButton(e.cbutton.button, true); break;
    case SDL_CONTROLLERBUTTONUP: InjectControllerButton(e.cbutton.button, false); break;
    default: break;
  }
}

void Input::InjectKey(SDL_Keycode key, bool isDown) { Press(Source::Key, key, isDown); }

void Input::InjectPointer(Vector2 p, bool isDown) {
  auto& s = S();
  s.pointer = p;
  if (isDown && !s.pointerHeld) {
    s.pointerHeld = true;
    s.pointerDown = true;
  } else if (!isDown && s.pointerHeld) {
    s.pointerHeld = false;
    s.pointerUp = true;
  } else {
    return;
  }
  if (InputRecorder::recording()) InputRecorder::NotePointer(p.x, p.y, isDown);
}

void Input::InjectControllerButton(int b, bool isDown) { Press(Source::Button, b, isDown); }

void Input::EndFrame() {
  auto& s = S();
  for (Controls* c : {&s.keys, &s.pad}) {
    c->down.clear();
    c->up.clear();
  }
  s.pointerDown = s.pointerUp = false;
  s.navThisFrame = NavDirection::None;
}

void Input::Consume() {
  auto& s = S();
  EndFrame();
  s.keys.held.clear();
  s.pad.held.clear();
  s.touches.clear();
  s.pointerHeld = false;
  s.navHeld = NavDirection::None;
}

void Input::Reset() {
  auto& s = S();
  bool installed = s.installed;
  auto controllers = std::move(s.controllers);
  s = State{};
  s.installed = installed;
  s.controllers = std::move(controllers);
  InputScript::Reset();
}

}  // namespace engine
