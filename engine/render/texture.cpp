#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/background_jobs.h"
#include "engine/core/log.h"
#include "engine/core/png_file.h"
#include "engine/core/resources.h"
#include "engine/core/sdl_memory.h"
#include "engine/core/window.h"

namespace engine {
namespace {

// Images past these sizes are refused from their header, before anything is decoded: the game's
// largest is 540x960, and a header is free to claim 4 billion pixels a side.
constexpr uint32_t kMaxImageSide = 4096;                // pixels, width or height
constexpr uint64_t kMaxImagePixels = 4096ull * 2048ull;  // width x height (32 MiB decoded)
constexpr long kMaxImageFileBytes = 64l << 20;           // a PNG file, compressed

struct Cache {
  std::unordered_map<std::string, std::shared_ptr<Texture>> byPath;
  // SDL textures made here with an opaque core (see OpaqueCoreOf), with the renderer generation
  // they belong to.
  struct Core {
    SDL_Rect rect;
    bool whole;
    uint64_t generation;
  };
  std::unordered_map<SDL_Texture*, Core> opaque;
  std::shared_ptr<Texture> white;
  bool hookAdded = false;
};

Cache& C() {
  static Cache* c = new Cache();  // process lifetime: textures may be released after main returns
  return *c;
}

// Decodes queued or at work.
std::atomic<int> decodesRunning{0};

// A PNG file's size from its header (the IHDR chunk that must come first): empty when the size
// is known and within the limits, else why the file is refused.
std::string PngSize(const std::string& path, int& width, int& height) {
  unsigned char h[24];
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "the file cannot be opened";
  const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  uint32_t w = 0, hgt = 0;
  if (!read || !PngHeaderSize(h, sizeof h, w, hgt)) return "not a PNG file";
  if (w == 0 || hgt == 0) return "its header gives no pixels";
  if (w > kMaxImageSide || hgt > kMaxImageSide || uint64_t{w} * hgt > kMaxImagePixels)
    return std::to_string(w) + "x" + std::to_string(hgt) + " pixels is over the limit (" + std::to_string(kMaxImageSide) +
           " a side, " + std::to_string(kMaxImagePixels) + " in all)";
  width = static_cast<int>(w);
  height = static_cast<int>(hgt);
  return "";
}

// The file's pixels in the one format every texture uses, in plain memory (no SDL: decoding
// starts before the video system does); empty with the reason in `error`.
PngPixels DecodeImage(const std::string& path, std::string& error) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  long size = -1;
  if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (f && size > kMaxImageFileBytes) error = "the file is over " + std::to_string(kMaxImageFileBytes >> 20) + " MiB";
  if (f && size >= 8 && size <= kMaxImageFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  }
  if (f) std::fclose(f);
  if (bytes.empty()) {
    if (error.empty()) error = "the file cannot be read";
    return {};
  }
  if (std::string problem = PngChunksProblem(bytes.data(), bytes.size()); !problem.empty()) {
    error = problem;
    return {};
  }
  // One pixel format for every texture keeps uploads and colour modulation simple.
  return DecodePngPixels(bytes.data(), bytes.size(), error);
}

// The largest rectangle of opaque pixels grown from the middle pixel (see Texture::OpaqueCoreOf)
// of a w x h image whose pixel (x, y) is opaque when `opaque(x, y)`.
template <typename Opaque>
SDL_Rect GrowCore(int w, int h, Opaque opaque) {
  auto solid = [&](int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1)
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!opaque(x, y)) return false;
    return true;
  };
  if (w <= 0 || h <= 0) return {};
  if (solid(0, 0, w, h)) return {0, 0, w, h};
  int x0 = w / 2, y0 = h / 2, x1 = x0 + 1, y1 = y0 + 1;
  if (!solid(x0, y0, x1, y1)) return {};
  for (bool grew = true; grew;) {
    grew = false;
    if (x0 > 0 && solid(x0 - 1, y0, x0, y1)) --x0, grew = true;
    if (x1 < w && solid(x1, y0, x1 + 1, y1)) ++x1, grew = true;
    if (y0 > 0 && solid(x0, y0 - 1, x1, y0)) --y0, grew = true;
    if (y1 < h && solid(x0, y1, x1, y1 + 1)) ++y1, grew = true;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The opaque core of decoded pixels (RGBA bytes, rows 4 x width apart).
SDL_Rect CoreOf(const PngPixels& p) {
  if (!p.rgba) return {};
  const unsigned char* px = p.rgba.get();
  const size_t pitch = 4 * static_cast<size_t>(p.width);
  return GrowCore(p.width, p.height, [&](int x, int y) { return px[y * pitch + 4 * static_cast<size_t>(x) + 3] == 0xff; });
}

}  // namespace

Texture::~Texture() {
  if (pending_.valid()) pending_.get();  // its pixels go with it
  // A renderer destroys its textures with it: only free ours while it is still the live one.
  if (tex_ && OwnedByLiveRenderer()) {
    DrawList::TextureChanged(tex_);
    C().opaque.erase(tex_);
    SDL_DestroyTexture(tex_);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string path) {
  auto t = std::shared_ptr<Texture>(new Texture());
  t->surface_ = surface;
  t->opaqueCore_ = OpaqueCoreOf(surface);
  t->width_ = surface->w;
  t->height_ = surface->h;
  t->path_ = std::move(path);
  return t;
}

void Texture::FinishDecoding() const {
  if (!pending_.valid()) return;
  Decoded d = pending_.get();
  if (!d.pixels.rgba) {
    Debug::LogWarning("Could not load the texture " + path_ + ": " + d.error);
    return;  // draws as nothing
  }
  if (d.pixels.width != width_ || d.pixels.height != height_) {
    Debug::LogWarning("Could not load the texture " + path_ + ": its size is not the one its header gives");
    return;
  }
  // The surface shows the decoded memory as it is (no copy); the texture keeps both.
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(d.pixels.rgba.get(), width_, height_, 32, 4 * width_,
                                                SDL_PIXELFORMAT_ABGR8888);
  if (!surface_) {
    Debug::LogWarning("Could not load the texture " + path_ + ": " + SDL_GetError());
    return;
  }
  pixelMemory_ = std::move(d.pixels.rgba);
  opaqueCore_ = d.core;
}

const SDL_Surface* Texture::pixels() const {
  FinishDecoding();
  return surface_;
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
  if (tex_ && opaqueCore_.w > 0)
    C().opaque[tex_] = {opaqueCore_, opaqueCore_.w == width_ && opaqueCore_.h == height_, ownerGeneration_};
  else if (tex_) C().opaque.erase(tex_);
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
  int width = 0, height = 0;
  // Only PNG files, and only sizes their header states within the limits, are decoded at all.
  if (std::string refused = PngSize(full, width, height); !refused.empty()) {
    Debug::LogWarning("Could not load the texture " + assetPath + ": " + refused);
    return nullptr;
  }
  // The size is known from the header now; the pixels are decoded on a worker thread while the
  // scene goes on building, and waited for when the texture is first drawn.
  auto t = std::shared_ptr<Texture>(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->path_ = assetPath;
  ++decodesRunning;
  t->pending_ = BackgroundJobs::Start([full] {
    Decoded d;
    d.pixels = DecodeImage(full, d.error);
    d.core = CoreOf(d.pixels);  // here, off the frame, rather than at each upload
    --decodesRunning;
    return d;
  });
  c.byPath.emplace(assetPath, t);
  return t;
}

bool Texture::decoding() { return decodesRunning.load() > 0; }

bool Texture::decoded() const {
  return !pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Texture::PrepareUpload() const {
  if (!tex_) SdlMemory::Prepare(size_t{4} * static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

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

bool Texture::IsOpaque(SDL_Texture* tex) {
  auto& c = C();
  auto it = c.opaque.find(tex);
  return it != c.opaque.end() && tex && Window::renderer() && it->second.generation == Window::rendererGeneration() &&
         it->second.whole;
}

bool Texture::OpaqueCore(SDL_Texture* tex, SDL_Rect& core) {
  auto& c = C();
  auto it = c.opaque.find(tex);
  if (it == c.opaque.end() || !tex || !Window::renderer() || it->second.generation != Window::rendererGeneration())
    return false;
  core = it->second.rect;
  return true;
}

SDL_Rect Texture::OpaqueCoreOf(const SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(s)) return {};
  return GrowCore(s->w, s->h, [s](int x, int y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    return row[x] >= 0xff000000u;
  });
}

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
