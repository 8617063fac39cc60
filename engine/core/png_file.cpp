#include "engine/core/png_file.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace engine {
namespace {

// What a file libpng gives up on reports (libpng's own reason is kept for the debugger only).
constexpr const char* kReadError = "Error reading the PNG file.";

// libpng's error callback: keeps the reason and jumps back to the decode's setjmp.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  if (auto* why = static_cast<char*>(png_get_error_ptr(png))) {
    std::snprintf(why, 128, "%s", message ? message : "");
  }
  png_longjmp(png, 1);
}

// Warnings (a bad checksum on an ancillary chunk, an odd sRGB profile ...) change nothing.
void OnWarning(png_structp, png_const_charp) {}

// The bytes libpng reads from: a file already in memory.
struct MemoryReader {
  const unsigned char* data;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (r->size - r->at < count) png_error(png, "Read Error");
  std::memcpy(out, r->data + r->at, count);
  r->at += count;
}

// Where a decode puts its rows: Make gets the size and returns the first row and the distance
// between rows (null: out of memory); Drop lets go of what Make made when the decode fails.
struct RowSink {
  unsigned char* (*make)(RowSink& self, int width, int height, size_t& pitch);
  void (*drop)(RowSink& self);
  void* made = nullptr;
};

// The decode itself, into what `sink` makes; false with the reason in `error`.
bool DecodeInto(const unsigned char* data, size_t size, RowSink& sink, std::string& error) {
  MemoryReader reader{data, size, 0};
  char why[128] = "";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, OnError, OnWarning);
  if (!png) {
    error = "Couldn't allocate memory for PNG file or incompatible PNG dll";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Set between setjmp and a possible longjmp, so volatile: what the failure path frees.
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::free(rows);
    if (sink.made) sink.drop(sink);
    error = kReadError;
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  // Every kind of file becomes 8-bit R, G, B, A: 16-bit samples keep their high byte, palettes
  // and 1-, 2- and 4-bit grey are expanded, a transparent colour (tRNS) becomes alpha 0, grey is
  // copied to R, G and B, and a file without alpha gets 255.
  png_set_strip_16(png);
  png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4 || width > 0x7fffffff / 4 || height > 0x7fffffff)
    png_error(png, "unexpected row size");

  size_t pitch = 0;
  unsigned char* first = sink.make(sink, static_cast<int>(width), static_cast<int>(height), pitch);
  if (!first) png_error(png, "out of memory");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = first + size_t{y} * pitch;
  png_read_image(png, rows);
  // What follows the pixels (text, time, the end chunk) is not read: nothing in it changes them.
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// What every PNG file starts with.
const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A big-endian 32-bit number, as PNG files store them.
uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The Paeth predictor of the PNG filters: whichever of left, up and up-left is nearest to
// left + up - up-left (ties in that order).
inline int Paeth(int left, int up, int upLeft) {
  const int pa = std::abs(up - upLeft), pb = std::abs(left - upLeft), pc = std::abs(left + up - 2 * upLeft);
  return (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
}

#if defined(__SSE2__)
// A pixel's four bytes in the low four 16-bit lanes.
inline __m128i Widen(uint32_t bytes) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), _mm_setzero_si128());
}
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Sub, Average and Paeth (filters 1, 3, 4), whose every pixel needs the one left of it: a pixel
// at a time, its channels side by side in 16-bit lanes. Without an alpha channel the fourth lane
// carries nothing that matters, and alpha is written 255.
template <int Channels, int Filter>
void UnfilterChained(const unsigned char* raw, const unsigned char* prior, unsigned char* out, size_t width) {
  const __m128i low = _mm_set1_epi16(0xff);
  const uint32_t opaque = Channels == 3 ? 0xff000000u : 0u;  // byte 3, alpha, of a little-endian word
  __m128i left = _mm_setzero_si128(), upLeft = _mm_setzero_si128();
  for (size_t x = 0; x < width; ++x) {
    uint32_t in = 0, above = 0;
    std::memcpy(&in, raw + Channels * x, Channels);
    std::memcpy(&above, prior + 4 * x, 4);
    const __m128i up = Widen(above);
    __m128i predicted;
    if constexpr (Filter == 1) {
      predicted = left;
    } else if constexpr (Filter == 3) {
      predicted = _mm_srli_epi16(_mm_add_epi16(left, up), 1);
    } else {
      // Paeth: the nearest of left, up and up-left to left + up - up-left, ties in that order.
      const __m128i toLeft = _mm_sub_epi16(up, upLeft), toUp = _mm_sub_epi16(left, upLeft);
      const __m128i pa = Abs16(toLeft), pb = Abs16(toUp), pc = Abs16(_mm_add_epi16(toLeft, toUp));
      const __m128i nearest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
      predicted = Select(_mm_cmpeq_epi16(nearest, pa), left, Select(_mm_cmpeq_epi16(nearest, pb), up, upLeft));
      upLeft = up;
    }
    left = _mm_and_si128(_mm_add_epi16(Widen(in), predicted), low);
    const uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(left, left))) | opaque;
    std::memcpy(out + 4 * x, &pixel, 4);
  }
}
#endif

// Unfilters one row of `width` pixels of `Channels` bytes (`filter` 1 to 4; 0 copies) from `raw`
// into `out` as R, G, B, A (alpha 255 without an alpha channel); `prior` is the row above as
// written to `out` (zeros above the first). `out` ends before `raw` begins.
template <int Channels>
void UnfilterRow(int filter, const unsigned char* raw, const unsigned char* prior, unsigned char* out, size_t width) {
#if defined(__SSE2__)
  switch (filter) {
    case 1: return UnfilterChained<Channels, 1>(raw, prior, out, width);
    case 3: return UnfilterChained<Channels, 3>(raw, prior, out, width);
    case 4: return UnfilterChained<Channels, 4>(raw, prior, out, width);
    case 2:
      if constexpr (Channels == 4) {
        // Up on four channels: sixteen bytes at a time.
        size_t i = 0;
        for (; i + 16 <= 4 * width; i += 16)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                           _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i))));
        for (; i < 4 * width; ++i) out[i] = static_cast<unsigned char>(raw[i] + prior[i]);
        return;
      }
      break;
    default: break;
  }
#endif
  // Each filter's loop on its own: the pixel's channels are independent of each other, so the
  // compiler keeps them side by side.
  auto each = [&](auto predict) {
    for (size_t x = 0; x < width; ++x) {
      const unsigned char* in = raw + Channels * x;
      unsigned char* px = out + 4 * x;
      const unsigned char* up = prior + 4 * x;
      for (int c = 0; c < Channels; ++c) {
        const int left = x ? px[c - 4] : 0, upLeft = x ? up[c - 4] : 0;
        px[c] = static_cast<unsigned char>(in[c] + predict(left, int{up[c]}, upLeft));
      }
      if constexpr (Channels == 3) px[3] = 0xff;
    }
  };
  switch (filter) {
    case 1: each([](int left, int, int) { return left; }); break;
    case 2: each([](int, int up, int) { return up; }); break;
    case 3: each([](int left, int up, int) { return (left + up) >> 1; }); break;
    case 4: each([](int left, int up, int upLeft) { return Paeth(left, up, upLeft); }); break;
    default: each([](int, int, int) { return 0; }); break;
  }
}

// The game's own kind of file, decoded without libpng: 8-bit RGB or RGBA, not interlaced, its
// chunks IHDR, IDAT..., IEND and nothing else, every checksum right. Its pixel data is inflated in
// one go into the pixel memory and unfiltered there (several times faster than libpng's row by row
// inflating). False for any other file or anything out of the ordinary in one (nothing written to
// `out`): libpng decodes those, so every file decodes to what libpng makes of it.
bool DecodePlain(const unsigned char* data, size_t size, PngPixels& out) {
  if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
  // The chunks: each whole, its checksum right; the pixel data's chunks in one run.
  size_t at = 8, idatBytes = 0, idatChunks = 0, firstIdat = 0;
  uint32_t width = 0, height = 0;
  int channels = 0;
  bool ended = false;
  for (int index = 0; at < size && !ended; ++index) {
    if (size - at < 12) return false;
    const uint32_t length = Be32(data + at);
    if (length > 0x7fffffffu || length > size - at - 12) return false;
    const unsigned char* type = data + at + 4;
    const unsigned char* body = type + 4;
    if (Be32(body + length) != static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4))) return false;
    if (index == 0) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      width = Be32(body);
      height = Be32(body + 4);
      const int depth = body[8], colour = body[9];
      if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
      // Within libpng's own limits, so both decoders refuse the same sizes.
      if (width == 0 || height == 0 || width > 1000000 || height > 1000000) return false;
      channels = colour == 6 ? 4 : 3;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (idatChunks > 0 && firstIdat + idatBytes + 12 * idatChunks != at) return false;  // not one run
      if (idatChunks == 0) firstIdat = at;
      ++idatChunks;
      idatBytes += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (length != 0 || idatChunks == 0) return false;
      ended = true;
    } else {
      return false;  // any other chunk: libpng knows what it means
    }
    at += 12 + size_t{length};
  }
  if (!ended || at != size) return false;

  // The pixel data of one chunk is inflated where it lies; that of several is put together first.
  std::unique_ptr<unsigned char[]> joined;
  const unsigned char* compressed = data + firstIdat + 8;
  if (idatChunks > 1) {
    joined.reset(new (std::nothrow) unsigned char[idatBytes]);
    if (!joined) return false;
    size_t put = 0;
    for (size_t c = 0, chunk = firstIdat; c < idatChunks; ++c) {
      const uint32_t length = Be32(data + chunk);
      std::memcpy(joined.get() + put, data + chunk + 8, length);
      put += length;
      chunk += 12 + size_t{length};
    }
    compressed = joined.get();
  }

  // One block holds the pixels (rows 4 x width apart from its start) and, at its end, the
  // inflated rows (a filter byte and width x channels bytes each): each pixel row is written over
  // bytes whose rows are already unfiltered, so the two fit in one allocation.
  const size_t w = width, h = height;
  const size_t rawRow = 1 + w * static_cast<size_t>(channels);
  const size_t rawBytes = rawRow * h;
  const size_t total = 4 * w * h + 4 * w + h + 64;
  if (idatBytes > 0xffffffffu || rawBytes > 0xffffffffu) return false;  // past zlib's counts: libpng's way
  PixelBlock pixels = AllocatePixels(total);
  if (!pixels) return false;
  unsigned char* raw = pixels.get() + (total - rawBytes);

  // Exactly the rows, then the end of the stream (its checksum right) and of the data.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<unsigned char*>(compressed);
  z.avail_in = static_cast<uInt>(idatBytes);
  z.next_out = raw;
  z.avail_out = static_cast<uInt>(rawBytes);
  const int ret = inflate(&z, Z_FINISH);
  const bool whole = ret == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return false;

  static const unsigned char kZeros[4 * 1024] = {};
  std::unique_ptr<unsigned char[]> zeroRow;
  const unsigned char* above = kZeros;
  if (4 * w > sizeof kZeros) {
    zeroRow.reset(new (std::nothrow) unsigned char[4 * w]());
    if (!zeroRow) return false;
    above = zeroRow.get();
  }
  for (size_t y = 0; y < h; ++y) {
    const unsigned char* row = raw + y * rawRow;
    unsigned char* dst = pixels.get() + y * 4 * w;
    if (row[0] > 4) return false;  // libpng refuses the file
    if (channels == 4) UnfilterRow<4>(row[0], row + 1, above, dst, w);
    else UnfilterRow<3>(row[0], row + 1, above, dst, w);
    above = dst;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace

void FreePixels::operator()(unsigned char* p) const { std::free(p); }

PixelBlock AllocatePixels(size_t bytes) {
  constexpr size_t kAlign = 64;
  if (bytes == 0 || bytes > SIZE_MAX - kAlign) return nullptr;
  return PixelBlock(static_cast<unsigned char*>(std::aligned_alloc(kAlign, (bytes + kAlign - 1) / kAlign * kAlign)));
}

bool PngHeaderSize(const unsigned char* head, size_t size, uint32_t& width, uint32_t& height) {
  if (size < 24 || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  width = Be32(head + 16);
  height = Be32(head + 20);
  return true;
}

std::string PngChunksProblem(const unsigned char* data, size_t size) {
  size_t at = 8;
  for (;;) {
    if (size < at || size - at < 12) return "damaged (it ends before its end chunk)";
    const uint32_t length = Be32(data + at);
    if (length > 0x7fffffffu || length > size - at - 12) return "damaged (a chunk runs past the end of the file)";
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return "";
    at += 12 + length;
  }
}

SDL_Surface* DecodePng(const unsigned char* data, size_t size, std::string& error) {
  RowSink sink;
  sink.make = [](RowSink& self, int width, int height, size_t& pitch) -> unsigned char* {
    auto* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    self.made = s;
    if (!s) return nullptr;
    pitch = static_cast<size_t>(s->pitch);
    return static_cast<unsigned char*>(s->pixels);
  };
  sink.drop = [](RowSink& self) { SDL_FreeSurface(static_cast<SDL_Surface*>(self.made)); };
  return DecodeInto(data, size, sink, error) ? static_cast<SDL_Surface*>(sink.made) : nullptr;
}

PngPixels DecodePngPixels(const unsigned char* data, size_t size, std::string& error) {
  if (PngPixels plain; DecodePlain(data, size, plain)) return plain;
  // The pixels are not cleared first: the decode writes every byte of them.
  struct Sink : RowSink {
    PngPixels out;
  } sink;
  sink.make = [](RowSink& self, int width, int height, size_t& pitch) -> unsigned char* {
    auto& me = static_cast<Sink&>(self);
    pitch = size_t{4} * static_cast<size_t>(width);
    me.out.rgba = AllocatePixels(pitch * static_cast<size_t>(height));
    if (!me.out.rgba) return nullptr;
    me.out.width = width;
    me.out.height = height;
    self.made = me.out.rgba.get();
    return me.out.rgba.get();
  };
  sink.drop = [](RowSink& self) { static_cast<Sink&>(self).out = PngPixels{}; };
  if (!DecodeInto(data, size, sink, error)) return {};
  return std::move(sink.out);
}

SDL_Surface* LoadPngFile(const std::string& path, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "Couldn't open " + path;
    return nullptr;
  }
  std::string bytes;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
  std::fclose(f);
  return DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error);
}

bool SavePng(const SDL_Surface* surface, const std::string& path, std::string& error) {
  if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(surface)) {
    error = "the surface is not ABGR8888 pixels";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "Couldn't open " + path;
    return false;
  }
  char why[128] = "";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    error = "Error writing the PNG file.";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w), static_cast<png_uint_32>(surface->h), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface->h; ++y)
    png_write_row(png, static_cast<png_const_bytep>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    error = "Error writing the PNG file.";
    return false;
  }
  return true;
}

}  // namespace engine
