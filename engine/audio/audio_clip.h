// AudioClip: a sound in memory, decoded whole to 16-bit mono or stereo samples from an Ogg Vorbis
// file (".ogg", how the game ships its sounds) or a WAV file (PCM) under the assets directory,
// and cached by path until Resources::UnloadUnusedAssets.
// The device copy is made on first play; without a device only the length matters.
//   auto clip = AudioClip::Load("audio/shoot.ogg");   // null, with a warning, if unreadable
//   source->set_clip(clip);
#pragma once
#include <cstdint>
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
  // Length in seconds.
  float length() const;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (per channel).
  int samples() const;
  // The decoded samples, interleaved when stereo; valid while the clip lives.
  const std::vector<int16_t>& pcm() const { return pcm_; }

  // The device buffer (0 without a device); made on first use.
  unsigned buffer();
  // Forgets the device buffer (the device is closing).
  void ReleaseDevice();

 private:
  AudioClip() = default;
  std::string name_;
  std::vector<int16_t> pcm_;
  int channels_ = 1;
  int frequency_ = 44100;
  unsigned buffer_ = 0;
};

}  // namespace engine
