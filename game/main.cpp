// Orbit Cat: command line, start-up and the loop.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/sdl_memory.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/platform/app_info.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/http_client.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/process_memory.h"
#include "engine/platform/utc_clock.h"
#include "game/ads/remote_check.h"
#include "game/scenes/scenes.h"
#include "game/startup_hooks.h"

namespace {

using engine::CommandLine;

using Kind = CommandLine::Kind;

// Every flag of the game, with the kind and range of its value; Parse refuses anything else.
const std::vector<CommandLine::Flag> kFlags = {
    {"--help", "", "show this help and exit"},
    {"--version", "", "print the version and exit"},
    {"--headless", "", "no window: dummy video driver, software renderer, fixed frame time"},
    {"--frames", "N", "stop after N frames", Kind::Integer, 1, 1e9},
    {"--fixed-dt", "S", "seconds per frame in headless runs (default 1/60)", Kind::Number, 0.001, 1},
    {"--seed", "N", "seed of every random draw (default 1)", Kind::Integer, 0, 4294967295.0},
    {"--screenshot", "FILE", "write a PNG of the last frame (use with --frames)"},
    {"--scene", "NAME", "start in the named scene (menu, dev scenes) instead of the splash"},
    {"--input", "FILE", "replay scripted input events by frame number (or a session written by --record)"},
    {"--record", "FILE", "write this session (settings, input by frame, frame times) as a script for --input"},
    {"--data-dir", "DIR", "keep preferences, caches and the log in DIR"},
    {"--device", "PROFILE", "device the Android bridge reports: phone (default), tv, amazon-tv, editor"},
    {"--remote-host", "URL", "remote-config host of the settings and eCPM documents"},
    {"--geo-host", "URL", "IP-geolocation host"},
    {"--slow-frames", "MS", "every frame takes at least MS milliseconds of work (to test the TV guard)", Kind::Number, 0,
     1000},
    {"--dev", "", "development build behaviour: debug toasts and the info channel"},
    {"--verbose", "", "turn on the app's info channel; name the object of a log line on the next line"},
    {"--ads-fail", "", "every ad load of the ad-mediation stand-in fails (no fill)"},
    {"--ads-fail-rate", "P", "this share of the stand-in's ad loads fails (0 to 1, drawn from --seed)", Kind::Number, 0, 1},
    {"--clock", "ISO-8601-UTC", "the UTC clock starts there (e.g. 2026-12-26T09:00:00Z) and runs with the game's real time"},
    {"--ads-init-fail", "", "the ad-mediation stand-in's initialisation fails (no ads in this run)"},
    {"--autoplay", "", "an automatic player plays the game scene (deterministic under --seed)"},
    {"--autoplay-soak", "", "autoplay of short runs that visits the menu and buys skins (for soaks; implies --autoplay)"},
    {"--no-draw", "", "run the simulation without drawing (the --screenshot frame still draws)"},
    {"--check-remote", "FILE", "check a settings or eCPM document as the game reads it, print per key, and exit "
                               "(1 on an unknown key or an unconvertible value)"},
};

double ToDouble(const std::string& s, double fallback) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return (end && *end == 0 && !s.empty()) ? v : fallback;
}

// --clock: an instant in UTC ("Z" or no zone at all); none for anything else.
std::optional<engine::DateTime> ParseClock(const std::string& text) {
  auto t = engine::DateTime::ParseRoundTrip(text);
  if (!t || t->Kind() == engine::DateTimeKind::Local) return std::nullopt;
  return engine::DateTime(t->Ticks(), engine::DateTimeKind::Utc);
}

// The script action "clock +S" / "clock -S": jumps the UTC clock by S seconds.
void JumpClock(const std::string& arg) {
  using namespace engine;
  const double seconds = ToDouble(arg, std::nan(""));
  if ((arg.empty() || (arg[0] != '+' && arg[0] != '-')) || !std::isfinite(seconds)) {
    Debug::LogWarning("Input script: clock needs +S or -S seconds, not '" + arg + "'.");
    return;
  }
  UtcClock::Jump(TimeSpan::FromSeconds(seconds));
  Debug::Log("Clock moved by " + arg + " s: " + UtcClock::Now().ToRoundTripString());
}

}  // namespace

// What a recorded session depends on besides its input and frame times: these flags, by name
// without the dashes; a switch is stored as "1".
constexpr const char* kRecordedFlags[] = {"seed",          "device",   "clock",         "scene", "ads-fail", "ads-fail-rate",
                                          "ads-init-fail", "autoplay", "autoplay-soak", "dev"};
constexpr const char* kSwitchFlags[] = {"ads-fail", "ads-init-fail", "autoplay", "autoplay-soak", "dev"};

bool IsSwitch(std::string_view name) {
  for (const char* s : kSwitchFlags)
    if (name == s) return true;
  return false;
}

// A replayed recording brings its settings back: they win over the command line.
void ApplyScriptSettings() {
  using engine::CommandLine;
  for (const char* name : kRecordedFlags)
    if (auto value = engine::InputScript::Setting(name)) {
      if (IsSwitch(name) && *value != "1") continue;
      CommandLine::Set(std::string("--") + name, IsSwitch(name) ? "" : *value);
    }
}

// The settings this session runs with, for the recording (the clock as it starts now).
std::vector<std::pair<std::string, std::string>> SessionSettings() {
  using engine::CommandLine;
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("seed", std::to_string(CommandLine::Integer("--seed", 1)));
  out.emplace_back("device", CommandLine::Value("--device").value_or("phone"));
  out.emplace_back("clock", engine::UtcClock::Now().ToRoundTripString());
  for (const char* name : kRecordedFlags) {
    std::string flag = std::string("--") + name;
    if (std::string_view(name) == "seed" || std::string_view(name) == "device" || std::string_view(name) == "clock")
      continue;
    if (!CommandLine::Has(flag)) continue;
    out.emplace_back(name, IsSwitch(name) ? "1" : CommandLine::Value(flag).value_or(""));
  }
  return out;
}

int main(int argc, char** argv) {
  using namespace engine;
  // Before any thread starts: the allocator's settings for a long session.
  ProcessMemory::ConfigureHeap();
  // Before SDL allocates anything: large blocks for the first frame are made ahead, off this thread.
  SdlMemory::Install();
  std::string error;
  if (!CommandLine::Parse(argc, argv, kFlags, error)) {
    std::fprintf(stderr, "orbitcat: %s\n\n%s", error.c_str(), CommandLine::Usage("orbitcat", kFlags).c_str());
    return 2;
  }
  if (CommandLine::Has("--help")) {
    std::printf("%s", CommandLine::Usage("orbitcat", kFlags).c_str());
    return 0;
  }
  if (CommandLine::Has("--version")) {
    std::printf("%s %s (%d)\n", AppInfo::productName().c_str(), AppInfo::version().c_str(), AppInfo::versionCode());
    return 0;
  }

  if (auto file = CommandLine::Value("--check-remote")) {
    std::ostringstream report;
    const int code = game::CheckRemoteDocument(*file, report);
    std::printf("%s", report.str().c_str());
    return code;
  }

  // A session script is read first: a recording's settings stand in for the flags they name.
  if (auto script = CommandLine::Value("--input")) {
    if (!Input::LoadScript(*script)) return 1;
    ApplyScriptSettings();
  }

  // The soak player is the automatic player with a few more habits.
  if (CommandLine::Has("--autoplay-soak")) CommandLine::Set("--autoplay", "");

  bool headless = CommandLine::Has("--headless");
  if (CommandLine::Has("--dev")) AppInfo::SetDevelopmentBuild(true);
  if (CommandLine::Has("--verbose")) {
    AppInfo::SetInfoChannel(true);
    Debug::SetShowContext(true);
  }

  // The default is asked for only without --data-dir: asking creates that directory.
  auto given = CommandLine::Value("--data-dir");
  std::string dataDir = given ? *given : DataDir::Default();
  if (!DataDir::Set(dataDir)) {
    std::fprintf(stderr, "orbitcat: cannot use the data directory %s\n", dataDir.c_str());
    return 1;
  }
  Debug::SetLogFile(DataDir::File("orbitcat.log"));
  // The splash's images decode beside the rest of start-up, the preference store and the window
  // among it (their decoding calls nothing of SDL, whose video start is not safe against it).
  // Headless, the window's surface is a plain block of memory: it is made ahead too, first.
  if (headless) SdlMemory::Prepare(size_t{4} * Window::kDefaultWidth * Window::kDefaultHeight);
  if (auto scene = CommandLine::Value("--scene"); !scene || *scene == "splash") game::PrefetchSplashImages();
  PreferenceStore::Open(DataDir::File("prefs.db"));

  Random::InitState(static_cast<uint32_t>(CommandLine::Integer("--seed", 1)));

  LoopDef loop;
  loop.headless = headless;
  loop.fixedFrameTime = CommandLine::Number("--fixed-dt", 1.0 / 60.0);
  loop.maxFrames = CommandLine::Integer("--frames", -1);
  loop.screenshotPath = CommandLine::Value("--screenshot").value_or("");
  loop.slowFrameSeconds = CommandLine::Number("--slow-frames", 0) / 1000.0;
  loop.draw = !CommandLine::Has("--no-draw");
  loop.frameTimeOverride = [](int64_t frame) { return InputScript::FrameTime(frame); };
  Loop::Configure(loop);
  if (auto clock = CommandLine::Value("--clock")) {
    auto start = ParseClock(*clock);
    if (!start) {
      std::fprintf(stderr, "orbitcat: --clock needs a UTC time such as 2026-12-26T09:00:00Z, not %s\n", clock->c_str());
      return 2;
    }
    UtcClock::StartAt(*start);
    Debug::Log("Clock starts at " + start->ToRoundTripString());
  }

  if (!Window::Open(WindowDef{.headless = headless})) return 1;
  game::InstallPlatform();
  Input::SetScriptAction("clock", JumpClock);
  // Blocks made ahead for a frame's SDL allocations that it did not take are freed after it.
  Loop::hooks().endFrame.push_back([] { SdlMemory::DropUnused(); });

  game::RegisterScenes();
  game::RegisterStartupHooks();

  int firstScene = 0;
  if (auto name = CommandLine::Value("--scene")) {
    firstScene = SceneManager::IndexOf(*name);
    if (firstScene < 0) {
      std::fprintf(stderr, "orbitcat: no scene named %s\n", name->c_str());
      return 2;
    }
  }
  if (auto record = CommandLine::Value("--record"); record && !InputRecorder::Start(*record, SessionSettings())) return 1;
  int code = Loop::Run(firstScene);
  InputRecorder::Stop();
  PreferenceStore::Close();
  HttpClient::Shutdown();
  Window::Close();
  SDL_Quit();
  return code;
}
