#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine {

namespace audio_detail {
DeviceState& Device() {
  static DeviceState* d = new DeviceState();  // process lifetime
  return *d;
}
}  // namespace audio_detail

using audio_detail::Device;

void Audio::Install() {
  auto& d = Device();
  if (d.installed) return;
  d.installed = true;
  Open(nullptr);
}

bool Audio::Open(const char* deviceName) {
  auto& d = Device();
  if (d.device) Shutdown();
  d.installed = true;
  ALCdevice* dev = alcOpenDevice(deviceName);
  ALCcontext* ctx = dev ? alcCreateContext(dev, nullptr) : nullptr;
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    if (dev) alcCloseDevice(dev);
    Debug::LogWarning("Audio device unavailable; the game runs silently.");
    return false;
  }
  d.device = dev;
  d.context = ctx;
  static bool closeAtExit = false;
  if (!closeAtExit) {
    closeAtExit = true;
    std::atexit(Audio::Shutdown);  // the device must be closed before the library unloads
  }
  alListenerf(AL_GAIN, d.listenerVolume);
  return true;
}

void Audio::Shutdown() {
  auto& d = Device();
  for (AudioSource* s : d.sources) s->ReleaseDevice();
  for (AudioClip* c : d.clips) c->ReleaseDevice();
  if (d.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(d.context));
  }
  if (d.device) alcCloseDevice(static_cast<ALCdevice*>(d.device));
  d.context = nullptr;
  d.device = nullptr;
}

bool Audio::deviceAvailable() { return audio_detail::HasDevice(); }

float AudioListener::volume() { return Device().listenerVolume; }

void AudioListener::set_volume(float v) {
  auto& d = Device();
  d.listenerVolume = std::clamp(v, 0.0f, 1.0f);
  if (audio_detail::HasDevice()) alListenerf(AL_GAIN, d.listenerVolume);
}

}  // namespace engine
