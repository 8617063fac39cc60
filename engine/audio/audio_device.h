// Private to engine/audio: the open device and the clips and sources that hold device objects.
#pragma once
#include <future>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

namespace engine::audio_detail {

// What opening the default device on its own thread hands over (both null when it failed).
struct Opened {
  void* device = nullptr;
  void* context = nullptr;
  std::string problem;  // why OpenAL itself is missing (the log line), else empty
};

struct DeviceState {
  void* device = nullptr;   // ALCdevice*
  void* context = nullptr;  // ALCcontext*
  std::future<Opened> opening;  // Install's open, until something first needs the device
  bool installed = false;
  bool deferred = false;  // installed, and the open not begun yet (it begins on the second frame)
  float listenerVolume = 1.0f;
  std::vector<AudioClip*> clips;
  std::vector<AudioSource*> sources;
  std::vector<AudioSource*> streaming;  // refilled every frame (a streamed clip not yet queued whole)
  bool updateHookAdded = false;
};

// At the end of every frame: refills the sources that stream a clip.
void Update();

DeviceState& Device();
// Takes the device Install began to open (waiting for it, or opening it now when that has not
// begun yet; logs the warning when there is none).
void FinishOpening();
inline bool HasDevice() {
  if (Device().opening.valid() || Device().deferred) FinishOpening();
  return Device().context != nullptr;
}

}  // namespace engine::audio_detail
