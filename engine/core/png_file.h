// PNG files read and written with libpng: every image the engine loads (textures, fracture
// outlines) and every screenshot goes through here. Decoded pixels are always ABGR8888 (bytes R,
// G, B, A in memory, rows 4 x width apart), whatever the file's colour type and bit depth.
//   std::string why;
//   SDL_Surface* s = DecodePng(bytes.data(), bytes.size(), why);   // null with the reason in why
//   PngPixels p = DecodePngPixels(bytes.data(), bytes.size(), why);  // the same, in plain memory
//   SavePng(screen, "shot.png", why);                              // false with the reason in why
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// The size the header of a PNG file gives (its IHDR chunk, which must come first), from at least
// the file's first 24 bytes; false when they are not the start of a PNG file.
bool PngHeaderSize(const unsigned char* head, size_t size, uint32_t& width, uint32_t& height);
// Why the chunks of a PNG file's bytes do not hold together, or empty when they do: every chunk
// lies inside the file and the end chunk is there. libpng reads what a chunk's length says even
// past the end of the file (and then skips gigabytes of nothing), so it must never see one that
// does not.
std::string PngChunksProblem(const unsigned char* data, size_t size);
// Decodes a whole PNG file held in memory: palette, grey, RGB, with or without alpha or a
// transparent colour, 1 to 16 bits, interlaced or not. 16-bit samples keep their high byte. Null,
// with the reason in `error`, when the bytes are not a PNG the decoder can read; no size limit
// is applied here (callers check the header first). The caller frees the surface.
SDL_Surface* DecodePng(const unsigned char* data, size_t size, std::string& error);
// Pixel memory starting on a 64-byte boundary, freed with std::free. Rows copied out of it with
// the C library's memcpy keep its fast path: on some processors that copy runs ten times slower
// when the destination lies a few bytes past the source's alignment, as SDL's own blocks would
// from a plain allocation's.
struct FreePixels {
  void operator()(unsigned char* p) const;
};
using PixelBlock = std::unique_ptr<unsigned char[], FreePixels>;
// `bytes` of pixel memory, or null when there is none to be had.
PixelBlock AllocatePixels(size_t bytes);

// Decoded pixels in memory of their own, rows 4 x width bytes apart (R, G, B, A).
struct PngPixels {
  int width = 0, height = 0;
  PixelBlock rgba;  // null when the decode failed
};
// DecodePng into plain memory: calls nothing of SDL, so it runs on any thread at any time (while
// the video system starts, say). Empty, with the reason in `error`, where DecodePng gives null.
PngPixels DecodePngPixels(const unsigned char* data, size_t size, std::string& error);
// Reads and decodes the PNG file at `path` (no size limits: for the game's own assets).
SDL_Surface* LoadPngFile(const std::string& path, std::string& error);
// Writes an ABGR8888 surface as an 8-bit RGBA PNG file; false, with the reason in `error`, when
// the surface is of another format or the file cannot be written.
bool SavePng(const SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine
