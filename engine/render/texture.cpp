#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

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

}  // namespace

Texture::~Texture() {
  // A renderer destroys its textures with it: only free ours while it is still the live one.
  if (tex_ && OwnedByLiveRenderer()) SDL_DestroyTexture(tex_);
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

SDL_Texture* Texture::sdl() const {
  SDL_Renderer* r = Window::renderer();
  if (tex_ && r && OwnedByLiveRenderer()) return tex_;
  if (!r || !surface_) return nullptr;
  tex_ = SDL_CreateTextureFromSurface(r, surface_);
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
  std::string full = Assets::Path(assetPath);
  SDL_Surface* loaded = IMG_Load(full.c_str());
  if (!loaded) {
    Debug::LogWarning("Could not load the texture " + assetPath + ": " + SDL_GetError());
    return nullptr;
  }
  // One pixel format for every texture keeps uploads and colour modulation simple.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Debug::LogWarning("Could not convert the texture " + assetPath + ": " + SDL_GetError());
    return nullptr;
  }
  auto t = FromSurface(rgba, assetPath);
  c.byPath.emplace(assetPath, t);
  return t;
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
