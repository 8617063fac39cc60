#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"

namespace engine {
namespace {

// Held navigation repeats after this delay, then at this interval (seconds of real time).
constexpr double kNavRepeatDelay = 0.4;
constexpr double kNavRepeatInterval = 0.12;

struct ScriptEvent {
  int64_t frame;
  std::string action;
  std::string arg;
  float x = 0, y = 0;
};

struct State {
  std::set<SDL_Keycode> held, down, up;
  std::set<int> padHeld, padDown;
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  Vector2 pointer;  // window pixels, top-left origin
  std::map<SDL_FingerID, Vector2> touches;
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  std::vector<ScriptEvent> script;
  size_t scriptPos = 0;
  std::map<std::string, std::function<void(const std::string&)>> scriptActions;
  bool releasePointerNextFrame = false;
  NavDirection navHeld = NavDirection::None;
  double navNextRepeat = 0;
  NavDirection navThisFrame = NavDirection::None;
  bool installed = false;
};

State& S() {
  static State s;
  return s;
}

NavDirection KeyNav(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return NavDirection::Up;
    case SDLK_DOWN: return NavDirection::Down;
    case SDLK_LEFT: return NavDirection::Left;
    case SDLK_RIGHT: return NavDirection::Right;
    default: return NavDirection::None;
  }
}

NavDirection PadNav(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return NavDirection::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return NavDirection::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return NavDirection::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return NavDirection::Right;
    default: return NavDirection::None;
  }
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

int PadButtonByName(std::string_view n) {
  static const std::map<std::string, int, std::less<>> names = {
      {"a", SDL_CONTROLLER_BUTTON_A},         {"b", SDL_CONTROLLER_BUTTON_B},
      {"x", SDL_CONTROLLER_BUTTON_X},         {"y", SDL_CONTROLLER_BUTTON_Y},
      {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},  {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {"start", SDL_CONTROLLER_BUTTON_START}, {"back", SDL_CONTROLLER_BUTTON_BACK}};
  auto it = names.find(n);
  return it == names.end() ? -1 : it->second;
}

// Converts script coordinates (pixels of the 540x960 reference window) to the window's pixels.
Vector2 ScriptToWindow(float x, float y) {
  float sx = Window::isOpen() ? Window::width() / 540.0f : 1.0f;
  float sy = Window::isOpen() ? Window::height() / 960.0f : 1.0f;
  return {x * sx, y * sy};
}

void RunScript() {
  auto& s = S();
  if (s.releasePointerNextFrame) {
    s.releasePointerNextFrame = false;
    Input::InjectPointer(s.pointer, false);
  }
  while (s.scriptPos < s.script.size() && s.script[s.scriptPos].frame <= Time::frameCount) {
    const ScriptEvent& e = s.script[s.scriptPos++];
    if (e.action == "key_down" || e.action == "key_up") {
      SDL_Keycode k = SDL_GetKeyFromName(e.arg.c_str());
      if (k == SDLK_UNKNOWN) {
        Debug::LogWarning("Input script: unknown key '" + e.arg + "'.");
        continue;
      }
      Input::InjectKey(k, e.action == "key_down");
    } else if (e.action == "tap") {
      Input::InjectPointer(ScriptToWindow(e.x, e.y), true);
      s.releasePointerNextFrame = true;
    } else if (e.action == "press" || e.action == "release") {
      Input::InjectPointer(ScriptToWindow(e.x, e.y), e.action == "press");
    } else if (e.action == "button_down" || e.action == "button_up") {
      int b = PadButtonByName(e.arg);
      if (b < 0) {
        Debug::LogWarning("Input script: unknown controller button '" + e.arg + "'.");
        continue;
      }
      Input::InjectControllerButton(b, e.action == "button_down");
    } else if (e.action == "pause") {
      Loop::SetPaused(true);
    } else if (e.action == "resume") {
      Loop::SetPaused(false);
    } else if (e.action == "quit") {
      Application::Quit();
    } else if (auto it = s.scriptActions.find(e.action); it != s.scriptActions.end()) {
      it->second(e.arg);
    } else {
      Debug::LogWarning("Input script: unknown action '" + e.action + "'.");
    }
  }
}

void BeginFrame() {
  auto& s = S();
  RunScript();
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
  auto& s = S();
  auto key = [&](SDL_Keycode k) { return s.held.count(k) > 0; };
  auto pad = [&](int b) { return s.padHeld.count(b) > 0; };
  if (axis == "Fire1") return (key(SDLK_SPACE) || key(SDLK_LCTRL) || key(SDLK_UP) || pad(SDL_CONTROLLER_BUTTON_A)) ? 1.f : 0.f;
  if (axis == "Submit") return (key(SDLK_RETURN) || key(SDLK_KP_ENTER) || pad(SDL_CONTROLLER_BUTTON_A)) ? 1.f : 0.f;
  if (axis == "Cancel") return (key(SDLK_ESCAPE) || key(SDLK_AC_BACK) || pad(SDL_CONTROLLER_BUTTON_B)) ? 1.f : 0.f;
  if (axis == "Horizontal") {
    float v = 0;
    if (key(SDLK_RIGHT) || pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) v += 1;
    if (key(SDLK_LEFT) || pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) v -= 1;
    return v;
  }
  if (axis == "Vertical") {
    float v = 0;
    if (key(SDLK_UP) || pad(SDL_CONTROLLER_BUTTON_DPAD_UP)) v += 1;
    if (key(SDLK_DOWN) || pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) v -= 1;
    return v;
  }
  return 0;
}

bool Input::GetButtonDown(std::string_view axis) {
  auto& s = S();
  auto key = [&](SDL_Keycode k) { return s.down.count(k) > 0; };
  auto pad = [&](int b) { return s.padDown.count(b) > 0; };
  if (axis == "Fire1") return key(SDLK_SPACE) || key(SDLK_LCTRL) || key(SDLK_UP) || pad(SDL_CONTROLLER_BUTTON_A);
  if (axis == "Submit") return GetSubmitDown();
  if (axis == "Cancel") return GetCancelDown();
  return false;
}

bool Input::GetKey(SDL_Keycode key) { return S().held.count(key) > 0; }
bool Input::GetKeyDown(SDL_Keycode key) { return S().down.count(key) > 0; }
bool Input::GetKeyUp(SDL_Keycode key) { return S().up.count(key) > 0; }

bool Input::GetMouseButton(int button) { return button == 0 && S().pointerHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }

Vector2 Input::mousePosition() {
  float h = Window::isOpen() ? static_cast<float>(Window::height()) : 960.0f;
  return {S().pointer.x, h - S().pointer.y};
}

bool Input::anyKey() {
  auto& s = S();
  return !s.held.empty() || s.pointerHeld || !s.touches.empty() || !s.padHeld.empty();
}

bool Input::anyKeyDown() {
  auto& s = S();
  return !s.down.empty() || s.pointerDown || !s.padDown.empty();
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

NavDirection Input::GetNavigation() { return S().navThisFrame; }

bool Input::GetSubmitDown() {
  auto& s = S();
  return s.down.count(SDLK_RETURN) || s.down.count(SDLK_KP_ENTER) || s.padDown.count(SDL_CONTROLLER_BUTTON_A);
}

bool Input::GetCancelDown() {
  auto& s = S();
  return s.down.count(SDLK_ESCAPE) || s.down.count(SDLK_AC_BACK) || s.padDown.count(SDL_CONTROLLER_BUTTON_B);
}

void Input::SetScriptAction(const std::string& action, std::function<void(const std::string& arg)> run) {
  S().scriptActions[action] = std::move(run);
}

bool Input::LoadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Debug::LogError("Input script " + path + " could not be read.");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadScriptText(ss.str());
}

bool Input::LoadScriptText(std::string_view text) {
  auto& s = S();
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    ScriptEvent e{};
    if (!(ls >> e.frame)) continue;  // blank or comment
    if (!(ls >> e.action)) {
      Debug::LogWarning("Input script line " + std::to_string(lineNo) + " has no action.");
      continue;
    }
    if (e.action == "tap" || e.action == "press" || e.action == "release") {
      if (!(ls >> e.x >> e.y)) {
        Debug::LogWarning("Input script line " + std::to_string(lineNo) + " needs x and y.");
        continue;
      }
    } else {
      ls >> e.arg;
    }
    s.script.push_back(e);
  }
  std::stable_sort(s.script.begin() + static_cast<long>(s.scriptPos), s.script.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

void Input::HandleEvent(const SDL_Event& e) {
  auto& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat) InjectKey(e.key.keysym.sym, true);
      break;
    case SDL_KEYUP: InjectKey(e.key.keysym.sym, false); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        InjectPointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, true);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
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
        s.padHeld.clear();
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: InjectControllerButton(e.cbutton.button, true); break;
    case SDL_CONTROLLERBUTTONUP: InjectControllerButton(e.cbutton.button, false); break;
    default: break;
  }
}

void Input::InjectKey(SDL_Keycode key, bool isDown) {
  auto& s = S();
  if (isDown) {
    if (s.held.insert(key).second) {
      s.down.insert(key);
      StartNav(KeyNav(key));
    }
  } else if (s.held.erase(key)) {
    s.up.insert(key);
    StopNav(KeyNav(key));
  }
}

void Input::InjectPointer(Vector2 p, bool isDown) {
  auto& s = S();
  s.pointer = p;
  if (isDown && !s.pointerHeld) {
    s.pointerHeld = true;
    s.pointerDown = true;
  } else if (!isDown && s.pointerHeld) {
    s.pointerHeld = false;
    s.pointerUp = true;
  }
}

void Input::InjectControllerButton(int b, bool isDown) {
  auto& s = S();
  if (isDown) {
    if (s.padHeld.insert(b).second) {
      s.padDown.insert(b);
      StartNav(PadNav(b));
    }
  } else if (s.padHeld.erase(b)) {
    StopNav(PadNav(b));
  }
}

void Input::EndFrame() {
  auto& s = S();
  s.down.clear();
  s.up.clear();
  s.padDown.clear();
  s.pointerDown = s.pointerUp = false;
  s.navThisFrame = NavDirection::None;
}

void Input::Consume() {
  auto& s = S();
  EndFrame();
  s.held.clear();
  s.padHeld.clear();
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
}

}  // namespace engine
