// What every test shares: frames through the real loop, scratch directories, whole-file reads,
// and one reset of every module's global state, which fixtures call in SetUp and TearDown
// before they install what they need:
//   void SetUp() override { ResetAllForTests(); engine::Physics2D::Install(); }
//   Frames(30);                  // half a second at 60 fps
//   TempDir dir("prefs");        // removed with everything in it when `dir` goes
#pragma once
#include <SDL_keycode.h>

#include <string>

// Runs `n` frames of `dt` seconds of real time each through the engine's frame loop.
void Frames(int n, double dt = 1.0 / 60.0);
// Presses the primary pointer at window pixel (x, y) (origin top left) for one frame of 1/60 s
// and releases it on the next.
void Tap(float x, float y);
// Presses `key` for one frame of 1/60 s and releases it on the next.
void Key(SDL_Keycode key);

// A new empty directory under the system temp dir, removed with its contents when this goes.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory, without a trailing slash; empty if it could not be made.
  const std::string& path() const { return path_; }
  // `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A new empty directory under the system temp dir that stays after the test (for runs of the
// game whose files a failing test leaves to look at); empty if it could not be made.
std::string MakeTempDir(const std::string& tag);

// The whole file at `path`, or "" when it cannot be read.
std::string ReadText(const std::string& path);

// Puts the global state of every module back as a fresh process has it: the loop's settings,
// objects, routines, time, scenes, resources, start-up hooks, input, tweens, physics, HTTP
// transfers, preferences, flags, the info channel, the random state, the device bridge, the ad
// SDK, analytics, toasts, and the game's singletons. Installed loop hooks, the window, the audio
// device and the data directory stay as they are.
void ResetAllForTests();
