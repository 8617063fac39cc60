// Private to engine/audio: Ogg Vorbis decoding, whole or a piece at a time. A long clip (the
// music) is not decoded at load: each source playing it reads it through a VorbisReader, a
// quarter of a second per device buffer, and a looping read runs from the last sample straight
// on to the first, so the join is as seamless as the whole decode.
//   VorbisReader r;
//   if (r.Open(path, error)) got = r.Read(out, frames, /*loop=*/true);
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio_detail {

class VorbisReader {
 public:
  VorbisReader() = default;
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;
  ~VorbisReader();

  // Opens a file and reads its headers (mono or stereo only); false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames in the whole stream, from its headers.
  int64_t totalFrames() const { return totalFrames_; }

  // Decodes up to `frames` sample frames (interleaved 16-bit) into `out`; at the end of the
  // stream a looping read goes on from the start. Fewer only at the end of a stream that does not
  // loop; 0 there, or on damaged data (then `failed()` and `error()` say so).
  size_t Read(int16_t* out, size_t frames, bool loop);
  // Back to the first sample.
  bool Rewind();
  // The rest of the stream (all of it after Open), without looping; failed() on damaged data.
  std::vector<int16_t> ReadAll();
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t totalFrames_ = 0;
  std::string error_;
};

}  // namespace engine::audio_detail
