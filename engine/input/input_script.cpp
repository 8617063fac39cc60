#include "engine/input/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"

namespace engine {
namespace {

struct EventKind;

struct ScriptEvent {
  int64_t frame = 0;
  const EventKind* kind = nullptr;  // a built-in event, or null for an action another module adds
  std::string action;               // the action's name when kind is null
  std::string arg;                  // the word after the action, if any
  float x = 0, y = 0;
};

void Key(const ScriptEvent& e, bool down);
void Button(const ScriptEvent& e, bool down);
void Tap(const ScriptEvent& e);
void Pointer(const ScriptEvent& e, bool down);

// ---- the events a script may hold ----
enum class Args { Word, Point };  // Word: an optional name after the action; Point: x and y, required
struct EventKind {
  std::string_view name;
  Args args;
  void (*run)(const ScriptEvent&);
};
constexpr EventKind kEvents[] = {
    {"key_down", Args::Word, [](const ScriptEvent& e) { Key(e, true); }},
    {"key_up", Args::Word, [](const ScriptEvent& e) { Key(e, false); }},
    {"button_down", Args::Word, [](const ScriptEvent& e) { Button(e, true); }},
    {"button_up", Args::Word, [](const ScriptEvent& e) { Button(e, false); }},
    {"tap", Args::Point, [](const ScriptEvent& e) { Tap(e); }},
    {"press", Args::Point, [](const ScriptEvent& e) { Pointer(e, true); }},
    {"release", Args::Point, [](const ScriptEvent& e) { Pointer(e, false); }},
    {"pause", Args::Word, [](const ScriptEvent&) { Loop::SetPaused(true); }},
    {"resume", Args::Word, [](const ScriptEvent&) { Loop::SetPaused(false); }},
    {"quit", Args::Word, [](const ScriptEvent&) { Application::Quit(); }},
};

// Controller buttons by their script name.
const std::map<std::string, int, std::less<>>& PadButtons() {
  static const std::map<std::string, int, std::less<>> names = {
      {"a", SDL_CONTROLLER_BUTTON_A},            {"b", SDL_CONTROLLER_BUTTON_B},
      {"x", SDL_CONTROLLER_BUTTON_X},            {"y", SDL_CONTROLLER_BUTTON_Y},
      {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},     {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {"start", SDL_CONTROLLER_BUTTON_START},    {"back", SDL_CONTROLLER_BUTTON_BACK}};
  return names;
}

struct State {
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> added;  // SetAction
  std::map<std::string, std::string, std::less<>> settings;  // "0 set NAME VALUE"
  std::map<int64_t, double> frameTimes;                      // "N dt S": from frame N on
  std::vector<ScriptEvent> events;  // by frame; events of one frame in the order written
  size_t next = 0;
  bool releaseTap = false;  // a tap lets go of the pointer on the next frame
  Vector2 tapAt;
};

State& S() {
  static State s;
  return s;
}

const EventKind* KindNamed(std::string_view name) {
  for (const EventKind& k : kEvents)
    if (k.name == name) return &k;
  return nullptr;
}

// Script coordinates are pixels of the window at its default size; scaled to the window's.
Vector2 ToWindow(float x, float y) {
  const float sx = Window::width() / static_cast<float>(Window::kDefaultWidth);
  const float sy = Window::height() / static_cast<float>(Window::kDefaultHeight);
  return {x * sx, y * sy};
}

void Key(const ScriptEvent& e, bool down) {
  SDL_Keycode k = SDL_GetKeyFromName(e.arg.c_str());
  if (k == SDLK_UNKNOWN) {
    Debug::LogWarning("Input script: unknown key '" + e.arg + "'.");
    return;
  }
  Input::InjectKey(k, down);
}

void Button(const ScriptEvent& e, bool down) {
  auto it = PadButtons().find(e.arg);
  if (it == PadButtons().end()) {
    Debug::LogWarning("Input script: unknown controller button '" + e.arg + "'.");
    return;
  }
  Input::InjectControllerButton(it->second, down);
}

void Tap(const ScriptEvent& e) {
  auto& s = S();
  s.tapAt = ToWindow(e.x, e.y);
  Input::InjectPointer(s.tapAt, true);
  s.releaseTap = true;
}

void Pointer(const ScriptEvent& e, bool down) { Input::InjectPointer(ToWindow(e.x, e.y), down); }

}  // namespace

bool InputScript::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Debug::LogError("Input script " + path + " could not be read.");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str());
}

bool InputScript::LoadText(std::string_view text) {
  auto& s = S();
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    ScriptEvent e;
    if (!(ls >> e.frame)) {
      if (line.find_first_not_of(" \t\r") != std::string::npos)  // not blank or a comment
        Debug::LogWarning("Input script line " + std::to_string(lineNo) + " does not start with a frame number.");
      continue;
    }
    const std::string where = "Input script line " + std::to_string(lineNo);
    std::string action;
    if (!(ls >> action)) {
      Debug::LogWarning(where + " has no action.");
      continue;
    }
    // A recording's settings and frame times are read here, not run as events.
    if (action == "set") {
      std::string name, value;
      if (ls >> name >> std::ws && std::getline(ls, value)) s.settings[name] = value;
      else Debug::LogWarning(where + " needs a name and a value.");
      continue;
    }
    if (action == "dt") {
      double dt = 0;
      if (ls >> dt && dt > 0) s.frameTimes[e.frame] = dt;
      else Debug::LogWarning(where + " needs a frame time above 0.");
      continue;
    }
    // Actions other modules add may be added after the script loads: they are looked up when due.
    e.kind = KindNamed(action);
    if (!e.kind) e.action = std::move(action);
    if (e.kind && e.kind->args == Args::Point) {
      if (!(ls >> e.x >> e.y)) {
        Debug::LogWarning(where + " needs x and y.");
        continue;
      }
    } else {
      std::getline(ls >> std::ws, e.arg);  // the rest of the line: key names may hold a space
      while (!e.arg.empty() && std::isspace(static_cast<unsigned char>(e.arg.back()))) e.arg.pop_back();
    }
    s.events.push_back(std::move(e));
  }
  std::stable_sort(s.events.begin() + static_cast<long>(s.next), s.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

size_t InputScript::EventsLeft() { return S().events.size() - S().next; }

void InputScript::RunDue() {
  auto& s = S();
  if (s.releaseTap) {
    s.releaseTap = false;
    Input::InjectPointer(s.tapAt, false);
  }
  while (s.next < s.events.size() && s.events[s.next].frame <= Time::frameCount) {
    const ScriptEvent e = s.events[s.next++];  // a copy: an event may load more script
    if (e.kind) {
      e.kind->run(e);
    } else if (auto it = s.added.find(e.action); it != s.added.end()) {
      it->second(e.arg);
    } else {
      Debug::LogWarning("Input script: unknown action '" + e.action + "'.");
    }
  }
}

void InputScript::SetAction(const std::string& action, std::function<void(const std::string& arg)> run) {
  S().added[action] = std::move(run);
}

std::optional<std::string> InputScript::Setting(std::string_view name) {
  auto& settings = S().settings;
  if (auto it = settings.find(name); it != settings.end()) return it->second;
  return std::nullopt;
}

std::optional<double> InputScript::FrameTime(int64_t frame) {
  auto& times = S().frameTimes;
  auto it = times.upper_bound(frame);
  if (it == times.begin()) return std::nullopt;
  return std::prev(it)->second;
}

std::string InputScript::ButtonName(int sdlButton) {
  for (const auto& [name, button] : PadButtons())
    if (button == sdlButton) return name;
  return {};
}

void InputScript::Reset() { S() = State{}; }

}  // namespace engine
