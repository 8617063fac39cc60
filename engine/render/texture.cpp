#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unordered_map>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/window.h"

namespace engine {
namespace {

struct Cache {
  std::unordered_map<std::string, std::shared_ptr<Texture>> byPath;
  std::shared_ptr<Texture> white;
  bool hookAdded = false;
};

Cache& C() {
  static Cache* c = new Cache();  // process lifetime: textures may be released after main returns
  return *c;
}

// Decoding threads still at work.
std::atomic<int> decodesRunning{0};

// A PNG file's size from its header (the IHDR chunk that must come first); false for anything that
// does not start like a PNG.
bool PngSize(const std::string& path, int& width, int& height) {
  unsigned char h[24];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!read || std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](int at) {
    return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | uint32_t{h[at + 3]};
  };
  const uint32_t w = be32(16), hgt = be32(20);
  if (w == 0 || hgt == 0 || w > 65535 || hgt > 65535) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hgt);
  return true;
}

// The file's pixels in the one format every texture uses; null with the reason in `error`.
SDL_Surface* DecodeImage(const std::string& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = SDL_GetError();
    return nullptr;
  }
  // One pixel format for every texture keeps uploads and colour modulation simple.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) error = SDL_GetError();
  return rgba;
}

}  // namespace

Texture::~Texture() {
  if (pending_.valid()) {
    Decoded d = pending_.get();
    if (d.surface) SDL_FreeSurface(d.surface);
  }
  // A renderer destroys its textures with it: only free ours while it is still the live one.
  if (tex_ && OwnedByLiveRenderer()) {
    DrawList::TextureChanged(tex_);
    SDL_DestroyTexture(tex_);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string path) {
  auto t = std::shared_ptr<Texture>(new Texture());
  t->surface_ = surface;
  t->width_ = surface->w;
  t->height_ = surface->h;
  t->path_ = std::move(path);
  return t;
}

void Texture::FinishDecoding() const {
  if (!pending_.valid()) return;
  Decoded d = pending_.get();
  if (!d.surface) {
    Debug::LogWarning("Could not load the texture " + path_ + ": " + d.error);
    return;  // draws as nothing
  }
  if (d.surface->w != width_ || d.surface->h != height_) {
    Debug::LogWarning("Could not load the texture " + path_ + ": its size is not the one its header gives");
    SDL_FreeSurface(d.surface);
    return;
  }
  surface_ = d.surface;
}

SDL_Texture* Texture::sdl() const {
  SDL_Renderer* r = Window::renderer();
  if (tex_ && r && OwnedByLiveRenderer()) return tex_;
  FinishDecoding();
  if (!r || !surface_) return nullptr;
  tex_ = SDL_CreateTextureFromSurface(r, surface_);
  DrawList::TextureChanged(tex_);
  owner_ = r;
  ownerGeneration_ = Window::rendererGeneration();
  if (tex_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  return tex_;
}

std::shared_ptr<Texture> Texture::Load(const std::string& assetPath) {
  auto& c = C();
  if (auto it = c.byPath.find(assetPath); it != c.byPath.end()) return it->second;
  if (!c.hookAdded) {
    c.hookAdded = true;
    Resources::AddUnloadHook([] { Assets::DropUnused(C().byPath); });
  }
  const std::string full = Assets::Path(assetPath);
  std::shared_ptr<Texture> t;
  int width = 0, height = 0;
  if (PngSize(full, width, height)) {
    // The size is known from the header now; the pixels are decoded on a thread of their own
    // while the scene goes on building, and waited for when the texture is first drawn.
    static const bool pngReady = (IMG_Init(IMG_INIT_PNG), true);  // once, before any thread uses it
    (void)pngReady;
    t = std::shared_ptr<Texture>(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->path_ = assetPath;
    auto decode = [full] {
      Decoded d;
      d.surface = DecodeImage(full, d.error);
      return d;
    };
    try {
      ++decodesRunning;
      t->pending_ = std::async(std::launch::async, [decode] {
        Decoded d = decode();
        SDL_TLSCleanup();  // SDL keeps per-thread state (its error text); this thread is not SDL's own
        --decodesRunning;
        return d;
      });
    } catch (const std::system_error&) {  // no thread to be had: decode here
      --decodesRunning;
      std::promise<Decoded> now;
      now.set_value(decode());
      t->pending_ = now.get_future();
    }
  } else {
    std::string error;
    SDL_Surface* rgba = DecodeImage(full, error);
    if (!rgba) {
      Debug::LogWarning("Could not load the texture " + assetPath + ": " + error);
      return nullptr;
    }
    t = FromSurface(rgba, assetPath);
  }
  c.byPath.emplace(assetPath, t);
  return t;
}

bool Texture::decoding() { return decodesRunning.load() > 0; }

std::shared_ptr<Texture> Texture::White() {
  auto& c = C();
  if (!c.white) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    c.white = FromSurface(s, "white");
  }
  return c.white;
}

std::shared_ptr<Texture> Texture::Adopt(SDL_Texture* tex, int width, int height) {
  auto t = std::shared_ptr<Texture>(new Texture());
  t->tex_ = tex;
  t->owner_ = Window::renderer();
  t->ownerGeneration_ = Window::rendererGeneration();
  t->width_ = width;
  t->height_ = height;
  DrawList::TextureChanged(tex);
  return t;
}

bool Texture::OwnedByLiveRenderer() const {
  return owner_ && owner_ == Window::renderer() && ownerGeneration_ == Window::rendererGeneration();
}

int Texture::CachedCount() { return static_cast<int>(C().byPath.size()); }

std::shared_ptr<Sprite> Sprite::Load(const std::string& assetPath, float pixelsPerUnit) {
  auto tex = Texture::Load(assetPath);
  if (!tex) return nullptr;
  auto s = Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, {0.5f, 0.5f},
                  pixelsPerUnit);
  s->name = assetPath;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

}  // namespace engine
