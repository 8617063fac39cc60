// Private to engine/audio: the open device and the clips and sources that hold device objects.
#pragma once
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

namespace engine::audio_detail {

struct DeviceState {
  void* device = nullptr;   // ALCdevice*
  void* context = nullptr;  // ALCcontext*
  bool installed = false;
  float listenerVolume = 1.0f;
  std::vector<AudioClip*> clips;
  std::vector<AudioSource*> sources;
};

DeviceState& Device();
inline bool HasDevice() { return Device().context != nullptr; }

}  // namespace engine::audio_detail
