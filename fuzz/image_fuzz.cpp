// Image files as the texture loader reads them (SDL_image, then our conversion to one pixel
// format): any bytes are refused or give a texture with a real size.
#include <SDL.h>

#include <cstdint>

#include "engine/render/texture.h"
#include "fuzz/fuzz_check.h"

FUZZ_SETUP(SDL_Init(0))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto tex = engine::Texture::Decode(SDL_RWFromConstMem(data, static_cast<int>(size)), "fuzz.png");
  if (!tex) return 0;
  FUZZ_EXPECT(tex->width() > 0 && tex->height() > 0, "size");
  return 0;
}
