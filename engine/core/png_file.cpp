#include "engine/core/png_file.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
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

}  // namespace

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
  // The pixels are not cleared first: the decode writes every byte of them.
  struct Sink : RowSink {
    PngPixels out;
  } sink;
  sink.make = [](RowSink& self, int width, int height, size_t& pitch) -> unsigned char* {
    auto& me = static_cast<Sink&>(self);
    pitch = size_t{4} * static_cast<size_t>(width);
    me.out.rgba.reset(new (std::nothrow) unsigned char[pitch * static_cast<size_t>(height)]);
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
