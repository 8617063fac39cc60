// Texture files: only PNG files whose header states a size within the limits are decoded, and a
// decoded texture has exactly the pixels its header states.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/png_file.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using namespace engine;

namespace {

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The header's width and height replaced (big-endian, bytes 16 to 23); the rest as it was.
std::vector<char> WithHeaderSize(std::vector<char> png, uint32_t w, uint32_t h) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
  }
  return png;
}

}  // namespace

TEST_F(RenderTest, OnlyPngFilesWithinTheSizeLimitsDecodeAndToTheSizeTheirHeaderStates) {
  TempDir scratch("textures");
  const std::string dir = scratch.path();
  std::filesystem::create_directories(dir + "/img");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
  std::string error;
  ASSERT_TRUE(SavePng(s, dir + "/img/ok.png", error)) << error;
  SDL_FreeSurface(s);
  const std::vector<char> png = ReadBytes(dir + "/img/ok.png");
  ASSERT_GT(png.size(), 40u);
  WriteBytes(dir + "/img/wide.png", WithHeaderSize(png, 4097, 3));
  WriteBytes(dir + "/img/many.png", WithHeaderSize(png, 4096, 4096));  // each side fits, the total does not
  WriteBytes(dir + "/img/empty.png", WithHeaderSize(png, 0, 3));
  WriteBytes(dir + "/img/cut.png", std::vector<char>(png.begin(), png.end() - 20));  // inside the pixel data
  WriteBytes(dir + "/img/no_end.png", std::vector<char>(png.begin(), png.end() - 12));  // the end chunk left out
  std::ofstream(dir + "/img/text.png") << "not an image at all";

  std::string previous = Assets::Dir();
  Assets::SetDir(dir);
  LogCapture cap;
  auto ok = Texture::Load("img/ok.png");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(ok->pixels(), nullptr);
  EXPECT_TRUE(ok->decoded());
  EXPECT_EQ(ok->pixels()->w, 5);
  EXPECT_EQ(ok->pixels()->h, 3);
  EXPECT_EQ(ok->pixels()->pitch, 5 * 4);
  EXPECT_EQ(ok->pixels()->format->format, SDL_PIXELFORMAT_ABGR8888);

  struct Refused {
    const char* path;
    const char* why;
  };
  for (Refused r : {Refused{"img/wide.png", "4097x3 pixels is over the limit (4096 a side, 8388608 in all)"},
                    Refused{"img/many.png", "4096x4096 pixels is over the limit"},
                    Refused{"img/empty.png", "its header gives no pixels"}, Refused{"img/text.png", "not a PNG file"},
                    Refused{"img/missing.png", "the file cannot be opened"}}) {
    EXPECT_EQ(Texture::Load(r.path), nullptr) << r.path;
    EXPECT_TRUE(cap.ContainsFragment(std::string("Could not load the texture ") + r.path + ": " + r.why)) << r.path;
  }
  // Damaged past the header: the size is known from it, the chunks are checked before the decoder
  // sees them (it would read a chunk's length past the end of the file), the pixels never come,
  // and the texture draws as nothing.
  for (Refused r : {Refused{"img/cut.png", "damaged (a chunk runs past the end of the file)"},
                    Refused{"img/no_end.png", "damaged (it ends before its end chunk)"}}) {
    auto damaged = Texture::Load(r.path);
    ASSERT_NE(damaged, nullptr) << r.path;
    EXPECT_EQ(damaged->width(), 5);
    EXPECT_EQ(damaged->pixels(), nullptr) << r.path;
    EXPECT_EQ(damaged->sdl(), nullptr) << r.path;
    EXPECT_TRUE(cap.ContainsFragment(std::string("Could not load the texture ") + r.path + ": " + r.why)) << r.path;
  }
  ok.reset();
  Resources::UnloadUnusedAssets();
  Resources::ProcessPendingUnload();
  Assets::SetDir(previous);
}
