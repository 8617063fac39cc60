#include "engine/audio/audio_clip.h"

#include <AL/al.h>
#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "engine/audio/audio_device.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

struct Cache {
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> byPath;
  bool hookAdded = false;
};

Cache& C() {
  static Cache* c = new Cache();
  return *c;
}

}  // namespace

AudioClip::~AudioClip() {
  ReleaseDevice();
  std::erase(audio_detail::Device().clips, this);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->pcm_ = std::move(samples);
  c->channels_ = std::clamp(channels, 1, 2);
  c->frequency_ = frequency > 0 ? frequency : 44100;
  audio_detail::Device().clips.push_back(c.get());
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath) {
  auto& cache = C();
  if (auto it = cache.byPath.find(assetPath); it != cache.byPath.end()) return it->second;
  if (!cache.hookAdded) {
    cache.hookAdded = true;
    Resources::AddUnloadHook([] { Assets::DropUnused(C().byPath); });
  }
  std::string full = Assets::Path(assetPath);
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(full.c_str(), &wav, &buf, &len)) {
    Debug::LogWarning("Could not load the sound " + assetPath + ": " + SDL_GetError());
    return nullptr;
  }
  int channels = std::clamp<int>(wav.channels, 1, 2);
  std::vector<int16_t> pcm;
  if (wav.format == AUDIO_S16SYS && wav.channels == channels) {
    pcm.assign(reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf) + len / 2);
  } else {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels, wav.freq) < 0) {
      Debug::LogWarning("Could not convert the sound " + assetPath + ": " + SDL_GetError());
      SDL_FreeWAV(buf);
      return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy(buf, buf + len, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    SDL_ConvertAudio(&cvt);
    pcm.assign(reinterpret_cast<int16_t*>(work.data()), reinterpret_cast<int16_t*>(work.data()) + cvt.len_cvt / 2);
  }
  SDL_FreeWAV(buf);
  auto clip = Create(assetPath, std::move(pcm), channels, wav.freq);
  cache.byPath.emplace(assetPath, clip);
  return clip;
}

int AudioClip::samples() const { return static_cast<int>(pcm_.size()) / channels_; }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

unsigned AudioClip::buffer() {
  if (buffer_ || !audio_detail::HasDevice() || pcm_.empty()) return buffer_;
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
               static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), frequency_);
  if (alGetError() != AL_NO_ERROR) {
    Debug::LogWarning("Could not hand the sound " + name_ + " to the audio device.");
    if (b) alDeleteBuffers(1, &b);
    return 0;
  }
  buffer_ = b;
  return buffer_;
}

void AudioClip::ReleaseDevice() {
  if (buffer_ && audio_detail::HasDevice()) {
    // Sources still holding the buffer are detached by Shutdown first.
    alDeleteBuffers(1, &buffer_);
  }
  buffer_ = 0;
}

}  // namespace engine
