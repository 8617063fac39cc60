// AudioClip: a sound of 16-bit mono or stereo samples from an Ogg Vorbis file (".ogg", how the
// game ships its sounds) or a WAV file (PCM) under the assets directory, cached by path until
// Resources::UnloadUnusedAssets. A short Ogg file's samples are decoded whole on a worker thread
// (BackgroundJobs) while the game goes on; the first call that needs them waits for the rest. A
// long one (the music) is streamed: each source playing it decodes a quarter of a second at a time.
// The device copy is made on first play; without a device only the length matters.
//   auto clip = AudioClip::Load("audio/shoot.ogg");   // null, with a warning, if unreadable
//   source->set_clip(clip);
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  ~AudioClip();
  // Loads (or returns the cached) clip at a path relative to the assets directory.
  static std::shared_ptr<AudioClip> Load(const std::string& assetPath);
  // A clip from 16-bit samples (interleaved when stereo).
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels, int frequency);

  const std::string& name() const { return name_; }
  // Length in seconds (waits for the samples; a streamed clip's comes from its headers).
  float length() const;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (per channel; waits for the samples, or from a streamed clip's headers).
  int samples() const;
  // The decoded samples, interleaved when stereo (waits for them; decodes a streamed clip whole,
  // which only tools and tests ask for); valid while the clip lives.
  const std::vector<int16_t>& pcm() const;

  // True for a long Ogg clip that sources stream from its file instead of holding it decoded.
  bool streamed() const { return !streamPath_.empty(); }
  // The file a streamed clip is read from (empty otherwise).
  const std::string& streamPath() const { return streamPath_; }

  // The device buffer (0 without a device, and for a streamed clip); made on first use.
  unsigned buffer();
  // Forgets the device buffer (the device is closing).
  void ReleaseDevice();

 private:
  // What the decoding thread hands over.
  struct Pending {
    bool ok = false;
    std::string error;
    std::vector<int16_t> pcm;
  };
  AudioClip() = default;
  // Takes the samples from the decoding thread once (waiting for it); a damaged stream is logged
  // and leaves the clip silent.
  void FinishDecoding() const;
  std::string name_;
  mutable std::vector<int16_t> pcm_;
  mutable std::future<Pending> pending_;
  std::string streamPath_;         // streamed clips: the file, and its length from the headers
  int64_t streamFrames_ = 0;
  mutable bool streamDecoded_ = false;  // pcm() decoded a streamed clip whole
  int channels_ = 1;
  int frequency_ = 44100;
  unsigned buffer_ = 0;
};

}  // namespace engine
