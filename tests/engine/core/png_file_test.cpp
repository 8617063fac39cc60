// PNG files: every colour type and bit depth decodes to 8-bit R, G, B, A as the textures use it
// (into a surface or plain memory alike), and a written screenshot reads back to the same pixels.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/png_file.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// How a fixture file is made: its header, its packed sample rows and its palette or transparency.
struct PngKind {
  const char* name;
  int width, height, depth, colorType;
  bool interlaced;
  std::vector<uint8_t> samples;       // rows as stored, packed: (width x channels x depth + 7) / 8 bytes each
  std::vector<png_color> palette;     // PLTE
  std::vector<uint8_t> paletteAlpha;  // tRNS for a palette
  bool transparentColour;             // tRNS for grey or RGB: `colour`
  png_color_16 colour;
  std::vector<uint8_t> expected;      // R, G, B, A per pixel
};

void AppendBytes(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

std::vector<uint8_t> Encode(const PngKind& k) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, k.width, k.height, k.depth, k.colorType,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!k.palette.empty()) png_set_PLTE(png, info, k.palette.data(), static_cast<int>(k.palette.size()));
  if (!k.paletteAlpha.empty())
    png_set_tRNS(png, info, k.paletteAlpha.data(), static_cast<int>(k.paletteAlpha.size()), nullptr);
  png_color_16 colour = k.colour;
  if (k.transparentColour) png_set_tRNS(png, info, nullptr, 0, &colour);
  png_write_info(png, info);
  const size_t rowBytes = k.samples.size() / static_cast<size_t>(k.height);
  for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass)
    for (int y = 0; y < k.height; ++y) png_write_row(png, k.samples.data() + rowBytes * static_cast<size_t>(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> Pixels(const SDL_Surface* s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    out.insert(out.end(), row, row + 4 * s->w);
  }
  return out;
}

// A PNG file put together by hand: the IHDR of an 8-bit, non-interlaced image of `colour`, the
// zlib stream of `rows` (filter byte first in each) cut into `parts` IDAT chunks, then IEND.
std::vector<uint8_t> HandMade(int width, int height, int colour, const std::vector<uint8_t>& rows, int parts = 1,
                              const std::vector<uint8_t>& tail = {}) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto chunk = [&](const char* type, const uint8_t* body, size_t length) {
    be32(static_cast<uint32_t>(length));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body, body + length);
    be32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(length + 4))));
  };
  uint8_t ihdr[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, static_cast<uint8_t>(colour), 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  chunk("IHDR", ihdr, sizeof ihdr);
  std::vector<uint8_t> z(compressBound(static_cast<uLong>(rows.size())));
  uLongf zn = z.size();
  compress(z.data(), &zn, rows.data(), static_cast<uLong>(rows.size()));
  z.resize(zn);
  z.insert(z.end(), tail.begin(), tail.end());
  for (int p = 0; p < parts; ++p) {
    const size_t from = z.size() * p / parts, to = z.size() * (p + 1) / parts;
    chunk("IDAT", z.data() + from, to - from);
  }
  chunk("IEND", nullptr, 0);
  return out;
}

// The rows of a PNG file of `pixels` (width x height x channels bytes), row y filtered with
// filters[y], its filter byte first: as an encoder writes them.
std::vector<uint8_t> Filtered(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                              const std::vector<int>& filters) {
  const size_t stride = static_cast<size_t>(width) * channels, c = static_cast<size_t>(channels);
  std::vector<uint8_t> rows;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    rows.push_back(static_cast<uint8_t>(filters[y]));
    for (size_t i = 0; i < stride; ++i) {
      const int left = i >= c ? pixels[y * stride + i - c] : 0, up = y ? pixels[(y - 1) * stride + i] : 0;
      const int upLeft = y && i >= c ? pixels[(y - 1) * stride + i - c] : 0;
      const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
      const int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      const int predicted[] = {0, left, up, (left + up) / 2, paeth};
      rows.push_back(static_cast<uint8_t>(pixels[y * stride + i] - predicted[filters[y]]));
    }
  }
  return rows;
}

// A width x height RGBA image whose every byte differs from its neighbours.
std::vector<uint8_t> Pattern(int width, int height) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 29 + 7);
  return p;
}

}  // namespace

TEST(PngFile, EveryKindOfFileDecodesToEightBitRgba) {
  const std::vector<uint8_t> rgba = Pattern(9, 9);
  const PngKind kinds[] = {
      // Indices 0..3 (2 bits): the palette's colours, alpha from tRNS, 255 past its end.
      {"palette, 2-bit, tRNS", 4, 1, 2, PNG_COLOR_TYPE_PALETTE, false, {0b00011011},
       {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}}, {255, 0, 128}, false, {},
       {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 128, 100, 110, 120, 255}},
      // Grey 0, 5, 15 of 15 become 0, 85, 255.
      {"grey, 4-bit", 3, 1, 4, PNG_COLOR_TYPE_GRAY, false, {0x05, 0xf0}, {}, {}, false, {},
       {0, 0, 0, 255, 85, 85, 85, 255, 255, 255, 255, 255}},
      // 16-bit samples keep their high byte.
      {"grey + alpha, 16-bit", 1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, false, {0xab, 0xcd, 0x12, 0x34}, {}, {}, false, {},
       {0xab, 0xab, 0xab, 0x12}},
      {"RGB, 16-bit", 2, 1, 16, PNG_COLOR_TYPE_RGB, false, {1, 2, 3, 4, 5, 6, 0xff, 0, 0x80, 0xff, 0x7f, 0xff}, {}, {},
       false, {}, {1, 3, 5, 255, 0xff, 0x80, 0x7f, 255}},
      // The transparent colour (tRNS) gets alpha 0 and keeps its colour; the others are opaque.
      {"RGB, 8-bit, tRNS", 2, 1, 8, PNG_COLOR_TYPE_RGB, false, {9, 8, 7, 9, 8, 6}, {}, {}, true, {0, 9, 8, 7, 0},
       {9, 8, 7, 0, 9, 8, 6, 255}},
      {"grey, 8-bit, tRNS", 2, 1, 8, PNG_COLOR_TYPE_GRAY, false, {3, 4}, {}, {}, true, {0, 0, 0, 0, 3},
       {3, 3, 3, 0, 4, 4, 4, 255}},
      // All seven passes of an interlaced file land where they belong.
      {"RGBA, 8-bit, interlaced", 9, 9, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, rgba, {}, {}, false, {}, rgba},
  };
  for (const PngKind& k : kinds) {
    const std::vector<uint8_t> file = Encode(k);
    std::string error;
    SDL_Surface* s = DecodePng(file.data(), file.size(), error);
    ASSERT_NE(s, nullptr) << k.name << ": " << error;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ABGR8888) << k.name;
    EXPECT_EQ(s->w, k.width) << k.name;
    EXPECT_EQ(s->h, k.height) << k.name;
    EXPECT_EQ(Pixels(s), k.expected) << k.name;
    SDL_FreeSurface(s);
    // The same pixels in plain memory, rows packed.
    PngPixels p = DecodePngPixels(file.data(), file.size(), error);
    ASSERT_NE(p.rgba, nullptr) << k.name << ": " << error;
    EXPECT_EQ(p.width, k.width) << k.name;
    EXPECT_EQ(p.height, k.height) << k.name;
    EXPECT_EQ(std::vector<uint8_t>(p.rgba.get(), p.rgba.get() + 4 * p.width * p.height), k.expected) << k.name;
  }
}

TEST(PngFile, AWrittenScreenshotReadsBackToItsPixelsAndDamageIsRefused) {
  TempDir dir("png");
  const std::vector<uint8_t> rgba = Pattern(7, 5);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(shot, nullptr);
  for (int y = 0; y < 5; ++y)
    std::copy_n(rgba.begin() + 28 * y, 28, static_cast<uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch);
  std::string error;
  ASSERT_TRUE(SavePng(shot, dir.File("shot.png"), error)) << error;
  SDL_Surface* back = LoadPngFile(dir.File("shot.png"), error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(Pixels(back), rgba);
  SDL_FreeSurface(back);

  EXPECT_FALSE(SavePng(shot, dir.File("no/such/dir.png"), error));
  EXPECT_EQ(error, "Couldn't open " + dir.File("no/such/dir.png"));
  SDL_FreeSurface(shot);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  EXPECT_FALSE(SavePng(rgb, dir.File("rgb.png"), error));
  SDL_FreeSurface(rgb);

  // Cut inside the pixel data, or a pixel checksum broken: no surface, and the one reason.
  PngKind k{"RGBA", 7, 5, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, rgba, {}, {}, false, {}, {}};
  std::vector<uint8_t> file = Encode(k);
  std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size()) - 30);
  std::vector<uint8_t> badSum = file;
  badSum[badSum.size() - 13] ^= 1;  // the last byte of the pixel chunk's checksum
  for (const auto* bytes : {&cut, &badSum}) {
    error.clear();
    EXPECT_EQ(DecodePng(bytes->data(), bytes->size(), error), nullptr);
    EXPECT_EQ(error, "Error reading the PNG file.");
    error.clear();
    EXPECT_EQ(DecodePngPixels(bytes->data(), bytes->size(), error).rgba, nullptr);
    EXPECT_EQ(error, "Error reading the PNG file.");
  }
}

// The game's own kind of file (8-bit RGB or RGBA, IHDR, IDAT..., IEND) is decoded without libpng:
// it must come out exactly as libpng makes it, and anything libpng refuses or reads its own way
// must end the same as well.
TEST(PngFile, PlainFilesDecodeWithoutLibpngToLibpngsPixelsAndOddOnesToItsVerdict) {
  struct Case {
    std::string name;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  // Every filter (and a mix, row by row), both colour types, rows of 1 to 37 pixels.
  for (int colour : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    const int channels = colour == PNG_COLOR_TYPE_RGB ? 3 : 4;
    for (int width : {1, 2, 37}) {
      const int height = 6;
      for (int filter = 0; filter <= 5; ++filter) {  // 5: a different filter on every row
        std::vector<uint8_t> rows;
        for (int y = 0; y < height; ++y) {
          rows.push_back(static_cast<uint8_t>(filter == 5 ? y % 5 : filter));
          for (int i = 0; i < width * channels; ++i) rows.push_back(static_cast<uint8_t>(i * 37 + y * 101 + filter));
        }
        const std::string name = std::to_string(channels) + " channels, " + std::to_string(width) + " wide, filter " +
                                 std::to_string(filter);
        cases.push_back({name, HandMade(width, height, colour, rows)});
        if (width == 37) cases.push_back({name + ", in 3 chunks", HandMade(width, height, colour, rows, 3)});
      }
    }
  }
  // Files out of the ordinary: a filter byte past 4, too few rows, rows and more, bytes after
  // the stream, a broken checksum, a grey file, a palette chunk in an RGB file.
  std::vector<uint8_t> rows;
  for (int y = 0; y < 4; ++y) {
    rows.push_back(static_cast<uint8_t>(y % 5));
    for (int i = 0; i < 3 * 4; ++i) rows.push_back(static_cast<uint8_t>(i * 13 + y));
  }
  std::vector<uint8_t> badFilter = rows;
  badFilter[1 + 12] = 7;
  cases.push_back({"a filter byte of 7", HandMade(4, 4, PNG_COLOR_TYPE_RGB, badFilter)});
  cases.push_back({"too few rows", HandMade(4, 5, PNG_COLOR_TYPE_RGB, rows)});
  cases.push_back({"a row too many", HandMade(4, 3, PNG_COLOR_TYPE_RGB, rows)});
  cases.push_back({"bytes after the stream", HandMade(4, 4, PNG_COLOR_TYPE_RGB, rows, 1, {1, 2, 3})});
  std::vector<uint8_t> badCrc = HandMade(4, 4, PNG_COLOR_TYPE_RGB, rows, 2);
  badCrc[badCrc.size() - 13] ^= 1;  // the last pixel chunk's checksum
  cases.push_back({"a broken checksum", badCrc});
  std::vector<uint8_t> badAdler = HandMade(4, 4, PNG_COLOR_TYPE_RGB, rows);
  {
    // The stream's own checksum (its last 4 bytes) broken, the chunk's checksum made to match.
    const size_t idat = 8 + 25, length = (size_t{badAdler[idat]} << 24) | (badAdler[idat + 1] << 16) |
                                         (badAdler[idat + 2] << 8) | badAdler[idat + 3];
    badAdler[idat + 8 + length - 1] ^= 1;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, badAdler.data() + idat + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) badAdler[idat + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
  cases.push_back({"a broken stream checksum", badAdler});
  std::vector<uint8_t> grey(4 * (1 + 4));
  cases.push_back({"grey", HandMade(4, 4, PNG_COLOR_TYPE_GRAY, grey)});
  // Many Paeth ties: pixels of 0 to 3 only, every filter.
  for (int channels : {3, 4}) {
    const int width = 61, height = 10;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    std::vector<int> filters;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * i / 3 + i / 7) % 4);
    for (int y = 0; y < height; ++y) filters.push_back(y % 5);
    cases.push_back({std::to_string(channels) + " channels, many ties",
                     HandMade(width, height, channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                              Filtered(pixels, width, height, channels, filters))});
  }
  PngKind rgbTrns{"RGB, 8-bit, tRNS", 2, 1, 8, PNG_COLOR_TYPE_RGB, false, {9, 8, 7, 9, 8, 6}, {}, {}, true, {0, 9, 8, 7, 0}, {}};
  cases.push_back({"a tRNS chunk", Encode(rgbTrns)});

  for (const Case& c : cases) {
    std::string libpngError, plainError;
    SDL_Surface* expected = DecodePng(c.file.data(), c.file.size(), libpngError);
    PngPixels got = DecodePngPixels(c.file.data(), c.file.size(), plainError);
    ASSERT_EQ(got.rgba != nullptr, expected != nullptr) << c.name << ": " << libpngError << " / " << plainError;
    if (!expected) {
      EXPECT_EQ(plainError, libpngError) << c.name;
      continue;
    }
    EXPECT_EQ(got.width, expected->w) << c.name;
    EXPECT_EQ(got.height, expected->h) << c.name;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(got.rgba.get()) % 64, 0u) << c.name << ": pixel rows copy fastest from there";
    EXPECT_EQ(std::vector<uint8_t>(got.rgba.get(), got.rgba.get() + 4 * got.width * got.height), Pixels(expected))
        << c.name;
    SDL_FreeSurface(expected);
  }
}
