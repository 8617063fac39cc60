// InputRecorder (--record FILE): writes a session as a script that --input replays: the session's
// settings first ("0 set seed 7", device, clock, scene), then by frame every key, controller
// button and pointer press or release, pause, resume and quit, and the real seconds of each frame
// (a "dt" line whenever the frame time changes). A session played in a window replays headless
// frame for frame. Lines are flushed at the end of every frame, so a crash keeps what came before.
//   InputRecorder::Start("session.txt", {{"seed", "7"}, {"scene", "menu"}});
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

class InputRecorder {
 public:
  // Opens `path` (replacing it), writes the settings and starts recording from the next frame;
  // false with an error line when the file cannot be written.
  static bool Start(const std::string& path, const std::vector<std::pair<std::string, std::string>>& settings);
  // Writes the closing line and closes the file (the loop's end; safe when not recording).
  static void Stop();
  static bool recording();
  // Input calls these when a control changes (window pixels for the pointer).
  static void NoteKey(int sdlKey, bool down);
  static void NoteButton(int sdlButton, bool down);
  static void NotePointer(float windowX, float windowY, bool down);
};

}  // namespace engine
