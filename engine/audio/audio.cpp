#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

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

namespace {

// Opens a device and makes a context of it current; both null when it cannot.
audio_detail::Opened OpenDevice(const char* deviceName) {
  ALCdevice* dev = alcOpenDevice(deviceName);
  ALCcontext* ctx = dev ? alcCreateContext(dev, nullptr) : nullptr;
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    if (dev) alcCloseDevice(dev);
    return {};
  }
  return {dev, ctx};
}

// The device must be closed (and an open in progress finished) before the library unloads.
void CloseAtExit() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(Audio::Shutdown);
  }
}

// Keeps an opened device, or logs that there is none; true with a device.
bool Take(audio_detail::Opened opened) {
  auto& d = Device();
  if (!opened.context) {
    Debug::LogWarning("Audio device unavailable; the game runs silently.");
    return false;
  }
  d.device = opened.device;
  d.context = opened.context;
  CloseAtExit();
  alListenerf(AL_GAIN, d.listenerVolume);
  return true;
}

}  // namespace

void audio_detail::FinishOpening() {
  auto& d = Device();
  if (d.opening.valid()) Take(d.opening.get());
}

void Audio::Install() {
  auto& d = Device();
  if (d.installed) return;
  d.installed = true;
  // Opening the device takes milliseconds (the mixer starts its thread): it runs beside start-up
  // and is waited for when a sound first needs it.
  CloseAtExit();
  try {
    d.opening = std::async(std::launch::async, [] { return OpenDevice(nullptr); });
  } catch (const std::system_error&) {
    Take(OpenDevice(nullptr));
  }
}

bool Audio::Open(const char* deviceName) {
  auto& d = Device();
  audio_detail::FinishOpening();
  if (d.device) Shutdown();
  d.installed = true;
  return Take(OpenDevice(deviceName));
}

void Audio::Shutdown() {
  auto& d = Device();
  audio_detail::FinishOpening();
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
