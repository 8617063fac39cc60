#include "engine/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr float kMinPitch = 0.01f;
}  // namespace

AudioSource::~AudioSource() {
  StopWaiting();
  ReleaseDevice();
}

void audio_detail::StartWaitingSources() {
  auto waiting = Device().waiting;  // starting one takes it off the list
  for (AudioSource* s : waiting) s->StartIfDecoded();
}

void AudioSource::StopWaiting() {
  if (!waitingForClip_) return;
  waitingForClip_ = false;
  std::erase(audio_detail::Device().waiting, this);
}

bool AudioSource::StartIfDecoded() {
  if (!waitingForClip_) return true;
  if (!clip_ || !clip_->decoded()) return false;
  StopWaiting();
  StartOnDevice();
  return true;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  StopWaiting();
  ReleaseDevice();
}

bool AudioSource::EnsureSource() {
  if (source_) return true;
  if (!audio_detail::HasDevice()) return false;
  ALuint s = 0;
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR || !s) return false;
  source_ = s;
  // 2D: the source sits on the listener.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0, 0, 0);
  audio_detail::Device().sources.push_back(this);
  PushParams();
  return true;
}

void AudioSource::PushParams() {
  if (!source_) return;
  alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
  alSourcef(source_, AL_PITCH, pitch_);
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::ReleaseDevice() {
  if (source_ && audio_detail::HasDevice()) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
  }
  if (source_) std::erase(audio_detail::Device().sources, this);
  source_ = 0;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip_ == clip) return;
  Stop();
  if (source_) alSourcei(source_, AL_BUFFER, 0);
  clip_ = std::move(clip);
}

void AudioSource::set_loop(bool on) {
  loop_ = on;
  PushParams();
}

void AudioSource::set_volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  PushParams();
}

void AudioSource::set_pitch(float p) {
  pitch_ = std::max(p, kMinPitch);
  PushParams();
}

void AudioSource::set_mute(bool on) {
  mute_ = on;
  PushParams();
}

void AudioSource::Play() {
  if (!clip_) return;
  playing_ = true;
  startedAt_ = Time::realtimeSinceStartup();
  if (!clip_->decoded()) {
    // The music is still decoding at start-up: the frame goes on, the source starts when it is done.
    auto& d = audio_detail::Device();
    if (!waitingForClip_) d.waiting.push_back(this);
    waitingForClip_ = true;
    if (!d.waitingHookAdded) {
      d.waitingHookAdded = true;
      Loop::hooks().endFrame.push_back(audio_detail::StartWaitingSources);
    }
    if (source_) alSourceStop(source_);
    return;
  }
  StartOnDevice();
}

void AudioSource::StartOnDevice() {
  startedAt_ = Time::realtimeSinceStartup();
  if (!EnsureSource()) return;  // silent: the state above is all there is
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip_->buffer()));
  PushParams();
  alSourceRewind(source_);
  alSourcePlay(source_);
}

void AudioSource::Stop() {
  StopWaiting();
  playing_ = false;
  if (source_) alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  if (waitingForClip_) return true;
  if (source_) {
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  if (loop_) return true;
  return Time::realtimeSinceStartup() - startedAt_ < clip_->length() / pitch_;
}

float AudioSource::time() const {
  if (!isPlaying() || waitingForClip_) return 0;
  if (source_) {
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
  }
  float played = static_cast<float>(Time::realtimeSinceStartup() - startedAt_) * pitch_;
  float len = clip_->length();
  return loop_ && len > 0 ? std::fmod(played, len) : std::min(played, len);
}

float AudioSource::outputVolume() const {
  if (!source_) return mute_ ? 0.0f : volume_;
  ALfloat v = 0;
  alGetSourcef(source_, AL_GAIN, &v);
  return v;
}

float AudioSource::outputPitch() const {
  if (!source_) return pitch_;
  ALfloat v = 0;
  alGetSourcef(source_, AL_PITCH, &v);
  return v;
}

}  // namespace engine
