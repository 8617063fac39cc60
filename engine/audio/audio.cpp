#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_api.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"

namespace engine {

namespace audio_detail {
DeviceState& Device() {
  static DeviceState* d = new DeviceState();  // process lifetime
  return *d;
}
}  // namespace audio_detail

using audio_detail::Al;
using audio_detail::Device;

namespace {

// Opens a device and makes a context of it current; both null when it cannot. The first open
// loads OpenAL itself (on the opening thread, away from the first frame).
audio_detail::Opened OpenDevice(const char* deviceName) {
  if (const std::string& problem = audio_detail::LoadOpenAl(); !problem.empty()) return {.problem = problem};
  ALCdevice* dev = Al().alcOpenDevice(deviceName);
  // The mixer's output limiter takes a logarithm and an exponential for every sample it mixes,
  // music or silence, which is most of what sound costs while the game waits on a menu; the
  // game's few sources are mixed without it.
  constexpr ALCint kOutputLimiter = 0x199A;  // ALC_OUTPUT_LIMITER_SOFT
  const ALCint noLimiter[] = {kOutputLimiter, ALC_FALSE, 0};
  const bool canTurnOff = dev && Al().alcIsExtensionPresent(dev, "ALC_SOFT_output_limiter");
  ALCcontext* ctx = dev ? Al().alcCreateContext(dev, canTurnOff ? noLimiter : nullptr) : nullptr;
  if (!ctx || !Al().alcMakeContextCurrent(ctx)) {
    if (ctx) Al().alcDestroyContext(ctx);
    if (dev) Al().alcCloseDevice(dev);
    return {};
  }
  return {.device = dev, .context = ctx};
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
    if (!opened.problem.empty()) Debug::LogWarning(opened.problem);
    Debug::LogWarning("Audio device unavailable; the game runs silently.");
    return false;
  }
  d.device = opened.device;
  d.context = opened.context;
  CloseAtExit();
  Al().alListenerf(AL_GAIN, d.listenerVolume);
  return true;
}

}  // namespace

void audio_detail::FinishOpening() {
  auto& d = Device();
  if (d.deferred) {
    d.deferred = false;  // needed before the second frame: opened here
    Take(OpenDevice(nullptr));
    return;
  }
  if (d.opening.valid()) Take(d.opening.get());
}

namespace {

// From the second frame on: the default device opens beside the game. Before it, a sound that
// needs the device opens it at once.
void BeginOpening() {
  auto& d = Device();
  if (!d.deferred || Time::frameCount < 2) return;
  d.deferred = false;
  try {
    d.opening = std::async(std::launch::async, [] { return OpenDevice(nullptr); });
  } catch (const std::system_error&) {
    Take(OpenDevice(nullptr));
  }
}

}  // namespace

void Audio::Install() {
  auto& d = Device();
  if (d.installed) return;
  d.installed = true;
  // Opening the device takes milliseconds (the mixer starts its thread), and closing it at exit
  // waits out the mixer's sleep: the first frame needs no sound, so it waits for neither. The
  // open runs beside the second frame and is waited for when a sound first needs it.
  CloseAtExit();
  d.deferred = true;
  Loop::hooks().beginFrame.push_back(BeginOpening);
}

bool Audio::Open(const char* deviceName) {
  auto& d = Device();
  d.deferred = false;
  audio_detail::FinishOpening();
  if (d.device) Shutdown();
  d.installed = true;
  return Take(OpenDevice(deviceName));
}

void Audio::Shutdown() {
  auto& d = Device();
  d.deferred = false;  // never opened: nothing to close
  audio_detail::FinishOpening();
  // Each source leaves the list as it lets go of its device source.
  for (const std::vector<AudioSource*> sources = d.sources; AudioSource* s : sources) s->ReleaseDevice();
  for (AudioClip* c : d.clips) c->ReleaseDevice();
  if (d.context) {
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(static_cast<ALCcontext*>(d.context));
  }
  if (d.device) Al().alcCloseDevice(static_cast<ALCdevice*>(d.device));
  d.context = nullptr;
  d.device = nullptr;
}

bool Audio::deviceAvailable() { return audio_detail::HasDevice(); }

float AudioListener::volume() { return Device().listenerVolume; }

void AudioListener::set_volume(float v) {
  auto& d = Device();
  d.listenerVolume = std::clamp(v, 0.0f, 1.0f);
  if (d.context) Al().alListenerf(AL_GAIN, d.listenerVolume);  // a device opened later takes it then
}

}  // namespace engine
