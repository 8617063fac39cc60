#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/openal_api.h"
#include "engine/core/assets.h"
#include "engine/core/background_jobs.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

using audio_detail::Al;

namespace {

// Ogg clips longer than this are streamed (the music): decoded a piece at a time by the sources
// that play them, never whole at load (seconds).
constexpr double kStreamAboveSeconds = 8.0;

struct Cache {
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> byPath;
  bool hookAdded = false;
};

Cache& C() {
  static Cache* c = new Cache();
  return *c;
}

struct Decoded {
  std::vector<int16_t> pcm;
  int channels = 1;
  int frequency = 44100;
};

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// WAV files larger than this are refused before decoding (the sounds are far smaller).
constexpr Sint64 kMaxWavFileBytes = 64 << 20;

// Why the bytes of a WAV file cannot be handed to SDL's decoder, or empty: SDL allocates what a
// chunk header claims before it reads, so every chunk must fit inside the file.
std::string WavProblem(const std::vector<Uint8>& b) {
  auto u32 = [&](size_t at) {
    return Uint32(b[at]) | Uint32(b[at + 1]) << 8 | Uint32(b[at + 2]) << 16 | Uint32(b[at + 3]) << 24;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return "not a WAV file";
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint64_t size = u32(at + 4);
    if (size > b.size() - at - 8) return "damaged (a chunk runs past the end of the file)";
    at += 8 + size + (size & 1);
  }
  return "";
}

// A WAV file through SDL, converted to 16-bit (mono or stereo kept).
bool DecodeWav(const std::string& path, Decoded& out, std::string& error) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    error = SDL_GetError();
    return false;
  }
  const Sint64 size = SDL_RWsize(file);
  std::vector<Uint8> bytes(size > 0 && size <= kMaxWavFileBytes ? static_cast<size_t>(size) : 0);
  const bool read = !bytes.empty() && SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
  SDL_RWclose(file);
  error = size > kMaxWavFileBytes ? "larger than " + std::to_string(kMaxWavFileBytes) + " bytes"
          : !read                 ? std::string("could not be read")
                                  : WavProblem(bytes);
  if (!error.empty()) return false;
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wav, &buf, &len)) {
    error = SDL_GetError();
    return false;
  }
  out.channels = std::clamp<int>(wav.channels, 1, 2);
  out.frequency = wav.freq;
  if (wav.format == AUDIO_S16SYS && wav.channels == out.channels) {
    out.pcm.assign(reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf) + len / 2);
  } else {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, out.channels, wav.freq) < 0) {
      error = SDL_GetError();
      SDL_FreeWAV(buf);
      return false;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy(buf, buf + len, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    SDL_ConvertAudio(&cvt);
    out.pcm.assign(reinterpret_cast<int16_t*>(work.data()),
                   reinterpret_cast<int16_t*>(work.data()) + cvt.len_cvt / 2);
  }
  SDL_FreeWAV(buf);
  // A data chunk that ends inside a frame leaves a partial one: only whole frames are kept (the
  // device refuses a buffer that is not).
  out.pcm.resize(out.pcm.size() - out.pcm.size() % static_cast<size_t>(out.channels));
  return true;
}

}  // namespace

// The pieces a streamed clip keeps, read through its own reader in order.
struct AudioClip::Pieces {
  audio_detail::VorbisReader reader;
  bool opened = false;
  bool done = false;  // the last piece is kept (or the data broke off)
  std::vector<ALuint> buffers;
  std::vector<size_t> frames;
  std::vector<int16_t> scratch;
};

AudioClip::AudioClip() = default;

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
  const std::string full = Assets::Path(assetPath);
  Decoded d;
  std::string error;
  std::shared_ptr<AudioClip> clip;
  if (EndsWith(assetPath, ".ogg")) {
    // The headers are read now (an unreadable file is null at once). A long clip stays on disk
    // and is streamed by the sources that play it; the samples of a short one are decoded on a
    // worker thread and waited for on first use, so loading costs the frame nothing.
    auto reader = std::make_shared<audio_detail::VorbisReader>();
    if (reader->Open(full, error)) {
      clip = Create(assetPath, {}, reader->channels(), reader->frequency());
      if (static_cast<double>(reader->totalFrames()) > kStreamAboveSeconds * reader->frequency()) {
        clip->streamPath_ = full;
        clip->streamFrames_ = reader->totalFrames();
      } else {
        auto decode = [reader] {
          Pending p;
          p.pcm = reader->ReadAll();
          p.ok = !reader->failed();
          p.error = reader->error();
          return p;
        };
        clip->pending_ = engine::BackgroundJobs::Start(decode, engine::BackgroundJobs::Lane::Long);
      }
    }
  } else if (DecodeWav(full, d, error)) {
    clip = Create(assetPath, std::move(d.pcm), d.channels, d.frequency);
  }
  if (!clip) {
    Debug::LogWarning("Could not load the sound " + assetPath + ": " + error);
    return nullptr;
  }
  cache.byPath.emplace(assetPath, clip);
  return clip;
}

void AudioClip::FinishDecoding() const {
  if (!pending_.valid()) return;
  Pending p = pending_.get();
  if (!p.ok) {
    Debug::LogWarning("Could not load the sound " + name_ + ": " + p.error);
    return;  // a damaged stream plays as silence
  }
  pcm_ = std::move(p.pcm);
}

const std::vector<int16_t>& AudioClip::pcm() const {
  FinishDecoding();
  if (streamed() && pcm_.empty() && !streamDecoded_) {
    // Only asked of a streamed clip by tools and tests: the whole of it, once.
    streamDecoded_ = true;
    audio_detail::VorbisReader reader;
    std::string error;
    if (reader.Open(streamPath_, error)) pcm_ = reader.ReadAll();
    if (!error.empty() || reader.failed())
      Debug::LogWarning("Could not load the sound " + name_ + ": " + (error.empty() ? reader.error() : error));
  }
  return pcm_;
}

int AudioClip::samples() const {
  if (streamed() && pcm_.empty()) return static_cast<int>(streamFrames_);
  return static_cast<int>(pcm().size()) / channels_;
}

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

bool AudioClip::keepsPieces() const {
  return streamed() && streamFrames_ * channels_ * static_cast<int64_t>(sizeof(int16_t)) <= kKeepDecodedBytes;
}

int AudioClip::keptPieces() const { return pieces_ ? static_cast<int>(pieces_->buffers.size()) : 0; }
bool AudioClip::allPiecesKept() const { return pieces_ && pieces_->done; }

unsigned AudioClip::Piece(int i, size_t& frames) {
  frames = 0;
  if (!keepsPieces() || !audio_detail::HasDevice() || i < 0) return 0;
  if (!pieces_) pieces_ = std::make_unique<Pieces>();
  Pieces& p = *pieces_;
  const size_t pieceFrames = static_cast<size_t>(kPieceSeconds * frequency_);
  while (static_cast<int>(p.buffers.size()) <= i && !p.done) {
    std::string error;
    if (!p.opened) {
      p.opened = true;
      if (!p.reader.Open(streamPath_, error)) {
        Debug::LogWarning("Could not load the sound " + name_ + ": " + error);
        p.done = true;
        break;
      }
      const size_t count = (static_cast<size_t>(streamFrames_) + pieceFrames - 1) / pieceFrames;
      p.buffers.reserve(count);
      p.frames.reserve(count);
      p.scratch.resize(pieceFrames * static_cast<size_t>(channels_));
    }
    const size_t got = p.reader.Read(p.scratch.data(), pieceFrames, false);
    if (p.reader.failed()) Debug::LogWarning("Could not load the sound " + name_ + ": " + p.reader.error());
    p.done = got < pieceFrames;
    if (got == 0) break;
    ALuint b = 0;
    Al().alGetError();
    Al().alGenBuffers(1, &b);
    Al().alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, p.scratch.data(),
                      static_cast<ALsizei>(got * static_cast<size_t>(channels_) * sizeof(int16_t)), frequency_);
    if (Al().alGetError() != AL_NO_ERROR) {
      Debug::LogWarning("Could not hand the sound " + name_ + " to the audio device.");
      if (b) Al().alDeleteBuffers(1, &b);
      p.done = true;
      break;
    }
    p.buffers.push_back(b);
    p.frames.push_back(got);
  }
  if (i >= static_cast<int>(p.buffers.size())) return 0;
  if (p.done) std::vector<int16_t>().swap(p.scratch);  // every piece is made
  frames = p.frames[static_cast<size_t>(i)];
  return p.buffers[static_cast<size_t>(i)];
}

unsigned AudioClip::buffer() {
  if (buffer_ || streamed() || !audio_detail::HasDevice() || pcm().empty()) return buffer_;
  ALuint b = 0;
  Al().alGetError();
  Al().alGenBuffers(1, &b);
  Al().alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                    static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), frequency_);
  if (Al().alGetError() != AL_NO_ERROR) {
    Debug::LogWarning("Could not hand the sound " + name_ + " to the audio device.");
    if (b) Al().alDeleteBuffers(1, &b);
    return 0;
  }
  buffer_ = b;
  return buffer_;
}

void AudioClip::ReleaseDevice() {
  if (buffer_ && audio_detail::HasDevice()) {
    // Sources still holding the buffer are detached by Shutdown first.
    Al().alDeleteBuffers(1, &buffer_);
  }
  buffer_ = 0;
  // Sources queuing the pieces are detached first too; the next device decodes them again.
  if (pieces_ && !pieces_->buffers.empty() && audio_detail::HasDevice())
    Al().alDeleteBuffers(static_cast<ALsizei>(pieces_->buffers.size()), pieces_->buffers.data());
  pieces_.reset();
}

}  // namespace engine
