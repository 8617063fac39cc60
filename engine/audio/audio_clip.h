// AudioClip: a sound of 16-bit mono or stereo samples from an Ogg Vorbis file (".ogg", how the
// game ships its sounds) or a WAV file (PCM) under the assets directory, cached by path until
// Resources::UnloadUnusedAssets. A short Ogg file's samples are decoded whole on a worker thread
// (BackgroundJobs) while the game goes on; the first call that needs them waits for the rest. A
// long one (the music) is streamed, a quarter of a second at a time. A streamed clip that fits
// in kKeepDecodedBytes keeps the pieces it decoded in device buffers, which every source playing it
// queues: the pieces are decoded in order the first time sources ask for them (a piece a frame,
// so within a few seconds of the first play); from then on the whole clip sits queued and loops in
// the device, with no decoding and no refills. The device copy is made on first play; without a
// device only the length matters.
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
  // Streamed clips whose samples take at most this many bytes keep their decoded pieces.
  static constexpr int64_t kKeepDecodedBytes = 16 << 20;
  // Seconds of samples in each piece of a streamed clip.
  static constexpr double kPieceSeconds = 0.25;
  // True for a streamed clip that keeps its pieces (see above).
  bool keepsPieces() const;
  // The device buffer holding piece `i` of a clip that keeps its pieces, with its sample frames,
  // decoded now when it is the next one not yet kept; 0 past the end, without a device, and from
  // damaged data on (logged once). Pieces are asked for in order, from 0.
  unsigned Piece(int i, size_t& frames);
  // Pieces kept so far, and whether they are all there are.
  int keptPieces() const;
  bool allPiecesKept() const;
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
  struct Pieces;
  AudioClip();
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
  std::unique_ptr<Pieces> pieces_;  // the kept pieces, once a source asked for one
};

}  // namespace engine
