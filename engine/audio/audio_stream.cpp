/*
 * Turns one Ogg Vorbis stream into interleaved 16-bit sample frames. Open fixes the channel count
 * and rate, and Read checks each decoded block against them. ReadAll calls Read until it returns
 * 0, and a looping Read calls Rewind at the end. A decoding or seeking failure stays in error_, so
 * Read returns 0 until Open clears it.
 */
#include "engine/audio/audio_stream.h"

#include <SDL.h>

namespace engine::audio_detail {

VorbisReader::~VorbisReader() {
  if (open_) ov_clear(&file_);
}

bool VorbisReader::Open(const std::string& path, std::string& error) {
  if (open_) ov_clear(&file_);
  open_ = false;
  error_.clear();
  if (ov_fopen(path.c_str(), &file_) != 0) {  // a failed open leaves it cleared
    error = "not an Ogg Vorbis file";
    return false;
  }
  open_ = true;
  const vorbis_info* info = ov_info(&file_, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    error = "only mono or stereo sounds are supported";
    return false;
  }
  channels_ = info->channels;
  frequency_ = static_cast<int>(info->rate);
  const ogg_int64_t total = ov_pcm_total(&file_, -1);
  // An unknown total comes back negative; stored as 0, it keeps the reserve in ReadAll from
  // becoming a huge size.
  totalFrames_ = total > 0 ? static_cast<int64_t>(total) : 0;
  return true;
}

size_t VorbisReader::Read(int16_t* out, size_t frames, bool loop) {
  if (!open_ || failed()) return 0;
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
  size_t got = 0;
  bool rewound = false;  // once per call: a stream with nothing in it must not spin
  while (got < frames) {
    int section = 0;
    // One call may return less than asked for, hence the loop. It counts bytes: 4096 bytes of
    // stereo are 1024 frames.
    const long n = ov_read(&file_, reinterpret_cast<char*>(out + got * static_cast<size_t>(channels_)),
                           static_cast<int>((frames - got) * frameBytes), bigEndian, 2, 1, &section);
    if (n == OV_HOLE) continue;  // a gap in the data: the decoder carries on after it
    if (n < 0) {
      error_ = "the data is damaged";
      return 0;
    }
    if (n == 0) {
      if (!loop || rewound || (got == 0 && totalFrames_ == 0)) break;
      if (!Rewind()) return 0;
      rewound = true;
      continue;
    }
    const vorbis_info* now = ov_info(&file_, section);
    if (!now || now->channels != channels_ || now->rate != frequency_) {
      error_ = "its layout changes part way through";
      return 0;
    }
    got += static_cast<size_t>(n) / frameBytes;
    // Samples arrived, so another rewind is allowed: a 100-frame clip fills a looping request for
    // 250 by rewinding twice.
    rewound = false;
  }
  return got;
}

bool VorbisReader::Rewind() {
  if (!open_) return false;
  if (ov_pcm_seek(&file_, 0) != 0) {
    error_ = "the data is damaged";
    return false;
  }
  return true;
}

std::vector<int16_t> VorbisReader::ReadAll() {
  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(totalFrames_) * static_cast<size_t>(channels_));
  std::vector<int16_t> chunk(8192 * static_cast<size_t>(channels_));
  // 0 means the end or a failure, so the caller must check failed() before using the samples.
  while (size_t got = Read(chunk.data(), 8192, false))
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * static_cast<size_t>(channels_)));
  if (!failed() && pcm.empty()) error_ = "it holds no samples";
  return pcm;
}

}  // namespace engine::audio_detail
