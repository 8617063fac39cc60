// Image files as the texture loader reads them (a PNG header checked against the size limits,
// then the pixels decoded on a worker thread and converted to ABGR8888): any bytes are refused
// with a warning and no texture, or give a texture of the size the header states whose pixels,
// when they decode, are exactly width x height x 4 bytes, the ones libpng makes of the file. The
// chunks' checksums are set right before the file is written, so mutations reach the decoder
// instead of stopping at a checksum.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/png_file.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_check.h"

namespace {
std::string& Dir() {
  static std::string dir;
  return dir;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Sets the checksum of every whole chunk after the signature (length, type, data, CRC of type and data).
void FixChecksums(std::vector<uint8_t>& b) {
  size_t at = 8;
  while (at + 12 <= b.size()) {
    const uint32_t len = (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
    if (len > b.size() - at - 12) break;
    const uint32_t crc = Crc32(b.data() + at + 4, len + 4);
    for (int i = 0; i < 4; ++i) b[at + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + len;
  }
}

// The width and height the bytes' header states (big-endian at 16 and 20), if they are long enough.
bool HeaderSize(const uint8_t* data, size_t size, uint32_t& w, uint32_t& h) {
  if (size < 24) return false;
  auto be32 = [&](size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
           uint32_t{data[at + 3]};
  };
  w = be32(16);
  h = be32(20);
  return true;
}
}  // namespace

FUZZ_SETUP(SDL_Init(0); Dir() = (std::filesystem::temp_directory_path() / ("orbitcat-fuzz-image-" + std::to_string(::getpid()))).string();
           std::filesystem::create_directories(Dir() + "/img"); engine::Assets::SetDir(Dir()))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> written(data, data + size);
  FixChecksums(written);
  if (FILE* f = std::fopen((Dir() + "/img/f.png").c_str(), "wb")) {
    std::fwrite(written.data(), 1, written.size(), f);
    std::fclose(f);
  }
  bool warned = false;
  int sink = engine::Debug::AddSink([&](const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Warning && line.message.find("Could not load the texture img/f.png") == 0)
      warned = true;
  });
  uint32_t w = 0, h = 0;
  const bool sized = HeaderSize(written.data(), written.size(), w, h);  // as written, checksums and all
  if (auto tex = engine::Texture::Load("img/f.png")) {
    // Accepted only within the limits, at the size the header states.
    FUZZ_EXPECT(sized && w >= 1 && h >= 1 && w <= 4096 && h <= 4096 && uint64_t{w} * h <= 4096ull * 2048ull,
                std::to_string(w) + "x" + std::to_string(h));
    FUZZ_EXPECT(tex->width() == static_cast<int>(w) && tex->height() == static_cast<int>(h), "texture size");
    if (const SDL_Surface* px = tex->pixels()) {
      FUZZ_EXPECT(px->w == tex->width() && px->h == tex->height(), "decoded size");
      FUZZ_EXPECT(px->format && px->format->format == SDL_PIXELFORMAT_ABGR8888, "pixel format");
      FUZZ_EXPECT(px->pitch == px->w * 4 && px->pixels, "pixel rows");
      // Every byte of the buffer is there to be read (the sanitizer sees a short one).
      const auto* bytes = static_cast<const volatile uint8_t*>(px->pixels);
      uint8_t sum = 0;
      for (size_t i = 0; i < static_cast<size_t>(px->pitch) * static_cast<size_t>(px->h); i += 61) sum ^= bytes[i];
      sum ^= bytes[static_cast<size_t>(px->pitch) * static_cast<size_t>(px->h) - 1];
      (void)sum;
      // The pixels libpng makes of the same bytes (the game's own kind of file is decoded without it).
      std::string why;
      SDL_Surface* reference = engine::DecodePng(written.data(), written.size(), why);
      FUZZ_EXPECT(reference && reference->w == px->w && reference->h == px->h &&
                      std::memcmp(reference->pixels, px->pixels, static_cast<size_t>(px->pitch) * px->h) == 0,
                  "pixels as libpng decodes them");
      if (reference) SDL_FreeSurface(reference);
    } else {
      FUZZ_EXPECT(warned, "pixels that did not decode are logged");
    }
  } else {
    FUZZ_EXPECT(warned, "a refused file is logged");
  }
  engine::Debug::RemoveSink(sink);
  // The next input is read afresh, not from the cache.
  engine::Resources::UnloadUnusedAssets();
  engine::Resources::ProcessPendingUnload();
  return 0;
}
