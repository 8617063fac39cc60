// Sound files as the clip loader reads them (Ogg Vorbis through libvorbisfile, WAV through SDL,
// both converted to 16-bit mono or stereo): any bytes are refused or give a clip whose samples
// fill whole frames at a real rate. The first byte picks the kind of file the bytes are read as.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/resources.h"
#include "fuzz/fuzz_check.h"

namespace {
std::string& Dir() {
  static std::string dir;
  return dir;
}
}  // namespace

FUZZ_SETUP(SDL_Init(0); Dir() = (std::filesystem::temp_directory_path() / ("orbitcat-fuzz-audio-" + std::to_string(::getpid()))).string();
           std::filesystem::create_directories(Dir() + "/audio"); engine::Assets::SetDir(Dir()))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string name = (data[0] & 1) ? "audio/f.wav" : "audio/f.ogg";
  if (FILE* f = std::fopen((Dir() + "/" + name).c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  if (auto clip = engine::AudioClip::Load(name)) {
    FUZZ_EXPECT(clip->channels() == 1 || clip->channels() == 2, name);
    FUZZ_EXPECT(clip->frequency() > 0, name);
    FUZZ_EXPECT(clip->samples() >= 0 && clip->pcm().size() % static_cast<size_t>(clip->channels()) == 0, name);
    FUZZ_EXPECT(std::isfinite(clip->length()) && clip->length() >= 0, name);
  }
  // The next input is read afresh, not from the cache.
  engine::Resources::UnloadUnusedAssets();
  engine::Resources::ProcessPendingUnload();
  return 0;
}
