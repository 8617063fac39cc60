// Audio: the sound device. Install() opens the default device once, beside the second frame (or
// at once when a sound needs it before). Without a
// device (none present, or it cannot be opened) the game runs silently: one warning is logged
// and every AudioSource keeps its state as if it played (isPlaying until the clip has run out
// in real time). AudioListener sets the master volume.
//   Audio::Install();                  // once, at start-up
//   AudioListener::set_volume(0.5f);
#pragma once

namespace engine {

class Audio {
 public:
  // Opens the default device (idempotent): beside the second frame, or when a sound first needs it.
  static void Install();
  // Opens a device by name (null: the default); false, with the warning, when it cannot. Closes
  // an open device first.
  static bool Open(const char* deviceName = nullptr);
  // Closes the device; sources and clips give up their device objects and keep their state.
  static void Shutdown();
  // True while a device is open and sounds are heard.
  static bool deviceAvailable();
};

class AudioListener {
 public:
  // Master volume 0..1 (default 1).
  static float volume();
  static void set_volume(float v);
};

}  // namespace engine
