/*
 * Records a short session to a temporary file and replays it, comparing settings, frame times and
 * held input. Loop, Input and InputScript are static and are reset between the two halves, so
 * whatever is held afterwards comes from the file.
 */
#include "engine/input/input_recorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"

using namespace engine;

namespace {

// Gives an empty string for a file that cannot be opened, so the text checks fail instead of
// crashing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(InputRecorderTest, ARecordingLoadsBackAsTheSameScript) {
  if (!Window::isOpen()) Window::Open({.headless = true});
  Loop::ResetForTests();
  Input::Reset();
  InputScript::Reset();
  Input::Install();
  const std::string path = (std::filesystem::temp_directory_path() / "orbitcat_recorder_test.txt").string();
  ASSERT_TRUE(InputRecorder::Start(path, {{"seed", "7"}, {"scene", "menu"}}));
  const double frameTimes[] = {1 / 60.0, 1 / 60.0, 0.05, 0.05};
  for (double dt : frameTimes) {
    if (Time::frameCount == 1) Input::InjectKey(SDLK_AC_BACK, true);  // a key name with a space
    if (Time::frameCount == 2) Input::InjectControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    if (Time::frameCount == 3) Input::InjectPointer({270, 480}, true);
    Loop::Frame(dt);
  }
  InputRecorder::Stop();
  EXPECT_FALSE(InputRecorder::recording());
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("0 set seed 7\n0 set scene menu\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key_down AC Back"), std::string::npos) << text;
  EXPECT_NE(text.find("button_down left"), std::string::npos) << text;
  EXPECT_NE(text.find("press 270.0 480.0"), std::string::npos) << text;

  Loop::ResetForTests();
  Input::Reset();
  InputScript::Reset();
  ASSERT_TRUE(InputScript::Load(path));
  EXPECT_EQ(InputScript::Setting("seed"), "7");
  EXPECT_EQ(InputScript::Setting("device"), std::nullopt);
  // The first Loop::Frame is recorded as frame 1, so frameTimes[i] comes back as FrameTime(i + 1):
  // the change to 0.05 at index 2 shows at frame 3, while frame 0 has no time.
  EXPECT_EQ(InputScript::FrameTime(0), std::nullopt);
  EXPECT_DOUBLE_EQ(InputScript::FrameTime(2).value_or(0), 1 / 60.0);
  EXPECT_DOUBLE_EQ(InputScript::FrameTime(3).value_or(0), 0.05);
  EXPECT_DOUBLE_EQ(InputScript::FrameTime(100).value_or(0), 0.05) << "a frame time holds until the next dt line";
  // No releases were recorded, so the three inputs are still held after five frames, one more than
  // the recording ran.
  for (int f = 0; f < 5; ++f) Loop::Frame(1 / 60.0);
  EXPECT_TRUE(Input::GetKey(SDLK_AC_BACK));
  EXPECT_LT(Input::GetAxisRaw("Horizontal"), 0) << "the D-pad's left is held";
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::Reset();
  InputScript::Reset();
  std::filesystem::remove(path);
}
