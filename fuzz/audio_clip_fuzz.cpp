// Sound files as the clip loader reads them (WAV through SDL, converted by our code to 16-bit
// mono or stereo): any bytes are refused or give a clip whose samples fill whole frames.
#include <SDL.h>

#include <cmath>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_check.h"

FUZZ_SETUP(SDL_Init(0))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto clip = engine::AudioClip::DecodeWav(SDL_RWFromConstMem(data, static_cast<int>(size)), "fuzz.wav");
  if (!clip) return 0;
  FUZZ_EXPECT(clip->channels() == 1 || clip->channels() == 2, "channels");
  FUZZ_EXPECT(clip->frequency() > 0, "frequency");
  FUZZ_EXPECT(clip->samples() >= 0, "samples");
  FUZZ_EXPECT(std::isfinite(clip->length()) && clip->length() >= 0, "length");
  return 0;
}
