// Scripted-input files: any text loads, every event it kept runs once its frame comes (none is
// lost or run twice), and the replay leaves the input state readable.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "fuzz/fuzz_check.h"

using engine::Input;
using engine::InputScript;

FUZZ_SETUP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = AsText(data, size);
  InputScript::Reset();
  Input::Reset();
  InputScript::SetAction("clock", [](const std::string&) {});
  engine::Time::frameCount = 0;
  FUZZ_EXPECT(InputScript::LoadText(text), "a script text always loads");
  size_t lines = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) ++lines;
  FUZZ_EXPECT(InputScript::EventsLeft() <= lines, text);
  // Frame times a session gives are usable as frame times.
  for (int64_t frame : {int64_t{0}, int64_t{1}, int64_t{1000}, std::numeric_limits<int64_t>::max()})
    if (auto dt = InputScript::FrameTime(frame)) FUZZ_EXPECT(std::isfinite(*dt) && *dt > 0, text);
  // Every frame at once: all events are due.
  engine::Time::frameCount = std::numeric_limits<decltype(engine::Time::frameCount)>::max();
  InputScript::RunDue();
  FUZZ_EXPECT(InputScript::EventsLeft() == 0, text);
  (void)Input::GetAxisRaw("Fire1");
  (void)Input::GetNavigation();
  Input::EndFrame();
  engine::Application::quitRequested = false;
  engine::Application::isPaused = false;
  return 0;
}
