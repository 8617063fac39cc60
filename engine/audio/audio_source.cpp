#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/openal_api.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"

namespace engine {

using audio_detail::Al;

namespace {
constexpr float kMinPitch = 0.01f;
// A streamed clip plays from this many device buffers of a piece each (AudioClip::kPieceSeconds):
// one second ahead of the speaker, refilled at the end of every frame.
constexpr int kStreamBuffers = 4;
constexpr double kStreamBufferSeconds = AudioClip::kPieceSeconds;
// Play decodes only this many of them at once; the frames after it fill the rest.
constexpr int kStreamPrimeBuffers = 2;
}  // namespace

namespace audio_detail {

// The sample frames of each buffer queued on a source, oldest first: at most one per buffer,
// kept in place (a deque took a new block of its own every few dozen buffers).
struct QueuedFrames {
  size_t frames[kStreamBuffers] = {};
  int first = 0, count = 0;
  bool empty() const { return count == 0; }
  size_t front() const { return frames[first]; }
  void push_back(size_t f) {  // one entry per queued buffer, so never more than kStreamBuffers
    if (count == kStreamBuffers) return;
    frames[(first + count) % kStreamBuffers] = f;
    ++count;
  }
  void pop_front() {
    first = (first + 1) % kStreamBuffers;
    --count;
  }
  void clear() { first = count = 0; }
};

// What a source playing a streamed clip holds: its reader and the device buffers it cycles, or,
// for a clip that keeps its pieces (AudioClip::keepsPieces), how far it has queued them (none is
// taken back).
struct SourceStream {
  VorbisReader reader;
  ALuint buffers[kStreamBuffers] = {};
  std::vector<ALuint> idle;           // not queued on the source
  QueuedFrames queuedFrames;          // sample frames of each queued buffer, oldest first
  int64_t framesPlayed = 0;           // in the buffers played and taken back since Play
  bool ended = false;                 // nothing more to queue (the end of a clip that does not loop,
                                      // or every kept piece queued)
  std::vector<int16_t> scratch;
  int nextPiece = 0;                  // kept: the next piece to queue
  int64_t framesQueued = 0;           // kept: sample frames of the pieces queued
};

void Update() {
  // A copy (a refill may stop a source, which leaves the list), into a list kept between frames:
  // a steady frame allocates nothing here.
  static std::vector<AudioSource*> streaming;
  streaming.assign(Device().streaming.begin(), Device().streaming.end());
  for (AudioSource* s : streaming) s->RefillStream();
}

}  // namespace audio_detail

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { ReleaseDevice(); }

// Once per frame, for the sources streaming a clip.
void AudioSource::EnsureUpdateHook() {
  auto& d = audio_detail::Device();
  if (d.updateHookAdded) return;
  d.updateHookAdded = true;
  Loop::hooks().endFrame.push_back(audio_detail::Update);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseDevice(); }

bool AudioSource::EnsureSource() {
  if (source_) return true;
  if (!audio_detail::HasDevice()) return false;
  ALuint s = 0;
  Al().alGetError();
  Al().alGenSources(1, &s);
  if (Al().alGetError() != AL_NO_ERROR || !s) return false;
  source_ = s;
  // 2D: the source sits on the listener.
  Al().alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  Al().alSource3f(source_, AL_POSITION, 0, 0, 0);
  audio_detail::Device().sources.push_back(this);
  PushParams();
  return true;
}

void AudioSource::PushParams() {
  if (!source_) return;
  Al().alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
  Al().alSourcef(source_, AL_PITCH, pitch_);
  // A streamed clip loops in its reader: the device only ever sees the queue run on. Once every
  // piece a clip keeps is queued, the device loops the queue itself.
  const bool streamed = clip_ && clip_->streamed();
  const bool wholeQueued = streamed && clip_->keepsPieces() && stream_ && stream_->ended;
  Al().alSourcei(source_, AL_LOOPING, loop_ && (!streamed || wholeQueued) ? AL_TRUE : AL_FALSE);
}

void AudioSource::StartStream() {
  auto& d = audio_detail::Device();
  Al().alSourceStop(source_);
  if (clip_->keepsPieces()) {
    if (!stream_) stream_ = std::make_unique<audio_detail::SourceStream>();
    auto& st = *stream_;
    // With every piece queued the queue plays again from its start as it is; otherwise it is
    // queued afresh from the first piece, and refilled every frame until it is whole.
    if (!st.ended) {
      if (std::find(d.streaming.begin(), d.streaming.end(), this) == d.streaming.end()) d.streaming.push_back(this);
      Al().alSourcei(source_, AL_BUFFER, 0);
      st.nextPiece = 0;
      st.framesQueued = 0;
      QueueStreamBuffers(kStreamPrimeBuffers);
    }
    PushParams();
    Al().alSourceRewind(source_);
    Al().alSourcePlay(source_);
    EnsureUpdateHook();
    return;
  }
  Al().alSourcei(source_, AL_BUFFER, 0);  // takes every queued buffer back
  if (!stream_) {
    auto stream = std::make_unique<audio_detail::SourceStream>();
    std::string error;
    if (!stream->reader.Open(clip_->streamPath(), error)) {
      Debug::LogWarning("Could not load the sound " + clip_->name() + ": " + error);
      return;  // plays as silence
    }
    Al().alGetError();
    Al().alGenBuffers(kStreamBuffers, stream->buffers);
    if (Al().alGetError() != AL_NO_ERROR) {
      Debug::LogWarning("Could not hand the sound " + clip_->name() + " to the audio device.");
      return;
    }
    stream->scratch.resize(static_cast<size_t>(kStreamBufferSeconds * clip_->frequency()) *
                           static_cast<size_t>(clip_->channels()));
    stream_ = std::move(stream);
    d.streaming.push_back(this);
  } else if (!stream_->reader.Rewind()) {
    Debug::LogWarning("Could not load the sound " + clip_->name() + ": " + stream_->reader.error());
    return;
  }
  auto& st = *stream_;
  st.idle.assign(std::begin(st.buffers), std::end(st.buffers));
  st.queuedFrames.clear();
  st.framesPlayed = 0;
  st.ended = false;
  QueueStreamBuffers(kStreamPrimeBuffers);
  PushParams();
  Al().alSourcePlay(source_);
  EnsureUpdateHook();
}

void AudioSource::QueueStreamBuffers(int most) {
  auto& st = *stream_;
  if (clip_->keepsPieces()) {
    // Pieces the clip already keeps are queued at once; `most` new ones are decoded.
    for (int decoded = 0; !st.ended;) {
      const bool kept = st.nextPiece < clip_->keptPieces();
      if (!kept && !clip_->allPiecesKept() && decoded == most) break;
      size_t frames = 0;
      const ALuint b = clip_->Piece(st.nextPiece, frames);
      if (!b) {
        st.ended = true;
        PushParams();  // a looping source now loops its queue
        std::erase(audio_detail::Device().streaming, this);  // and needs no refills
        break;
      }
      decoded += kept ? 0 : 1;
      Al().alSourceQueueBuffers(source_, 1, &b);
      ++st.nextPiece;
      st.framesQueued += static_cast<int64_t>(frames);
    }
    return;
  }
  const ALenum format = clip_->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const size_t frames = st.scratch.size() / static_cast<size_t>(clip_->channels());
  for (int i = 0; i < most && !st.idle.empty() && !st.ended; ++i) {
    const size_t got = st.reader.Read(st.scratch.data(), frames, loop_);
    if (st.reader.failed()) Debug::LogWarning("Could not load the sound " + clip_->name() + ": " + st.reader.error());
    if (got < frames) st.ended = true;  // the end of a clip that does not loop (or damaged data)
    if (got == 0) break;
    const ALuint b = st.idle.back();
    st.idle.pop_back();
    Al().alBufferData(b, format, st.scratch.data(),
                      static_cast<ALsizei>(got * static_cast<size_t>(clip_->channels()) * sizeof(int16_t)),
                      clip_->frequency());
    Al().alSourceQueueBuffers(source_, 1, &b);
    st.queuedFrames.push_back(got);
  }
}

void AudioSource::RefillStream() {
  if (!stream_ || !source_ || !playing_) return;
  auto& st = *stream_;
  if (clip_->keepsPieces()) {
    if (st.ended) return;  // all queued: the device plays (and loops) it alone
    // A piece a frame, and as many as it takes to stay a second ahead of the speaker: the clip is
    // decoded whole within a few seconds, and plays from the device alone from then on. The
    // pieces played stay queued while the queue does not loop: the device counts them.
    ALint played = 0;
    Al().alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
    const int64_t queued = st.framesQueued;
    QueueStreamBuffers(std::max(1, kStreamBuffers - (st.nextPiece - played)));
    ALint state = AL_STOPPED;
    Al().alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A frame longer than the queue lets the device run dry: it goes on where it stopped (played
    // again from the start of the queue, a stopped source would start the clip over).
    if (state == AL_STOPPED && st.framesQueued > queued) {
      Al().alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(queued));
      Al().alSourcePlay(source_);
    }
    return;
  }
  ALint processed = 0;
  Al().alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !st.queuedFrames.empty(); --processed) {
    ALuint b = 0;
    Al().alSourceUnqueueBuffers(source_, 1, &b);
    st.framesPlayed += static_cast<int64_t>(st.queuedFrames.front());
    st.queuedFrames.pop_front();
    st.idle.push_back(b);
  }
  QueueStreamBuffers(kStreamBuffers);
  ALint state = AL_STOPPED;
  Al().alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A frame longer than the queue lets the device run dry: it goes on where it stopped.
  if (state != AL_PLAYING && !st.queuedFrames.empty()) Al().alSourcePlay(source_);
}

void AudioSource::DropStream() {
  if (!stream_) return;
  if (source_ && audio_detail::HasDevice()) {
    Al().alSourceStop(source_);
    Al().alSourcei(source_, AL_BUFFER, 0);
    if (!clip_->keepsPieces()) Al().alDeleteBuffers(kStreamBuffers, stream_->buffers);  // kept pieces are the clip's
  }
  std::erase(audio_detail::Device().streaming, this);
  stream_.reset();
}

void AudioSource::ReleaseDevice() {
  DropStream();
  if (source_ && audio_detail::HasDevice()) {
    Al().alSourceStop(source_);
    Al().alSourcei(source_, AL_BUFFER, 0);
    Al().alDeleteSources(1, &source_);
  }
  if (source_) std::erase(audio_detail::Device().sources, this);
  source_ = 0;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip_ == clip) return;
  Stop();
  DropStream();
  if (source_) Al().alSourcei(source_, AL_BUFFER, 0);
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
  if (!EnsureSource()) return;  // silent: the state above is all there is
  if (clip_->streamed()) {
    StartStream();
    return;
  }
  Al().alSourceStop(source_);
  // A source that already holds the clip plays it again from the start: binding the buffer anew
  // makes the device library allocate its queue entry again (a shot sound several times a second).
  ALint type = 0, bound = 0;
  Al().alGetSourcei(source_, AL_SOURCE_TYPE, &type);
  Al().alGetSourcei(source_, AL_BUFFER, &bound);
  if (type != AL_STATIC || static_cast<ALuint>(bound) != clip_->buffer())
    Al().alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip_->buffer()));
  PushParams();
  Al().alSourceRewind(source_);
  Al().alSourcePlay(source_);
}

void AudioSource::Stop() {
  playing_ = false;
  if (source_) Al().alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  if (source_) {
    ALint state = AL_STOPPED;
    Al().alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stream that ran dry before its end goes on at the next refill.
    return state == AL_PLAYING || (stream_ && !stream_->ended);
  }
  if (loop_) return true;
  return Time::realtimeSinceStartup() - startedAt_ < clip_->length() / pitch_;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  if (stream_ && source_) {
    ALint offset = 0;  // sample frames into the oldest queued buffer
    Al().alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    const int64_t total = std::max(clip_->samples(), 1);
    return static_cast<float>((stream_->framesPlayed + offset) % total) / static_cast<float>(clip_->frequency());
  }
  if (source_) {
    ALfloat t = 0;
    Al().alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
  }
  float played = static_cast<float>(Time::realtimeSinceStartup() - startedAt_) * pitch_;
  float len = clip_->length();
  return loop_ && len > 0 ? std::fmod(played, len) : std::min(played, len);
}

float AudioSource::outputVolume() const {
  if (!source_) return mute_ ? 0.0f : volume_;
  ALfloat v = 0;
  Al().alGetSourcef(source_, AL_GAIN, &v);
  return v;
}

float AudioSource::outputPitch() const {
  if (!source_) return pitch_;
  ALfloat v = 0;
  Al().alGetSourcef(source_, AL_PITCH, &v);
  return v;
}

}  // namespace engine
