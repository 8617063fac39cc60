// Textures and sprites. Textures load once from assets/ (PNG only) and stay cached by path until
// Resources::UnloadUnusedAssets frees the unused ones. A PNG's size is read from its header at
// Load, and a size over the limits (4096 pixels a side, 8 Mi pixels in all) is refused there;
// the pixels are decoded on a worker thread (BackgroundJobs) and waited for on first draw. A
// Sprite is a region of a texture with a pivot and a pixels-per-unit scale. Handles are shared
// pointers: a sprite keeps its texture.
//   auto sprite = Sprite::Load("sprites/planet_1.png");          // whole texture, pivot centre
//   auto white = Texture::White();                                // the 1x1 white texture
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include <SDL_rect.h>

#include "engine/core/math.h"
#include "engine/core/png_file.h"

struct SDL_Texture;
struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class Texture {
 public:
  ~Texture();
  // Loads (or returns the cached) texture at a path relative to the assets directory; null with
  // a warning if it cannot be read, is not a PNG file or its header's size is over the limits.
  static std::shared_ptr<Texture> Load(const std::string& assetPath);
  // The shared 1x1 white texture.
  static std::shared_ptr<Texture> White();
  // Wraps an SDL texture (takes ownership).
  static std::shared_ptr<Texture> Adopt(SDL_Texture* tex, int width, int height);

  // The SDL texture for the window's current renderer, uploaded on first use; null without a
  // renderer (sizes are still known, so bounds work in tests without a window).
  SDL_Texture* sdl() const;
  // The decoded pixels (ABGR8888, width x height, rows 4 x width bytes apart), waiting for the
  // decode; null when the file did not decode to the size its header gives. Owned by the texture.
  const SDL_Surface* pixels() const;
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }
  // Number of textures in the path cache (tests).
  static int CachedCount();
  // True when `tex` was made here from pixels that are all opaque (alpha 255 everywhere), for
  // the window's live renderer: drawn with BLEND at full alpha it hides whatever is under it.
  static bool IsOpaque(SDL_Texture* tex);
  // A rectangle of `tex`'s pixels that are all opaque, found with the pixels (see OpaqueCoreOf),
  // for the window's live renderer; false when the texture was not made here or has none.
  static bool OpaqueCore(SDL_Texture* tex, SDL_Rect& core);
  // A rectangle of an ABGR8888 surface's pixels that are all opaque: grown from the middle pixel a
  // row or column at a time while the whole of it stays opaque (all of an opaque surface; the
  // body of a rounded panel or button). Empty when the middle pixel is not opaque.
  static SDL_Rect OpaqueCoreOf(const SDL_Surface* s);
  // True while any image is still being decoded on its thread.
  static bool decoding();
  // True when this texture's pixels are in (or there are none to wait for): pixels() and sdl()
  // return without waiting for a decode.
  bool decoded() const;
  // Makes room ahead, on a worker, for the copy of the pixels the software renderer takes at the
  // first upload (one surface of the texture's size), so the drawing thread takes no page faults
  // for it. For the few large images a first frame draws; room nobody takes is freed after a frame.
  void PrepareUpload() const;

 private:
  // What the decoding thread hands over: the pixels, or why there are none.
  struct Decoded {
    PngPixels pixels;
    SDL_Rect core{};  // its opaque core (see OpaqueCoreOf)
    std::string error;
  };
  Texture() = default;
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string path);
  // Takes the pixels from the decoding thread once (waiting for it); a file that fails to decode
  // is logged and draws as nothing.
  void FinishDecoding() const;
  mutable std::future<Decoded> pending_;
  // tex_ was made by the window's renderer that lives now (not one that closed at that address).
  bool OwnedByLiveRenderer() const;
  mutable SDL_Texture* tex_ = nullptr;
  mutable SDL_Renderer* owner_ = nullptr;  // renderer tex_ belongs to
  mutable uint64_t ownerGeneration_ = 0;   // Window::rendererGeneration() when tex_ was made
  mutable SDL_Surface* surface_ = nullptr;  // pixels kept to upload again for a new renderer
  mutable PixelBlock pixelMemory_;  // what surface_ shows, when decoded here
  mutable SDL_Rect opaqueCore_{};           // of surface_ (see OpaqueCoreOf)
  int width_ = 0, height_ = 0;
  std::string path_;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                       // region in texture pixels (top-left origin)
  Vector2 pivot{0.5f, 0.5f};       // 0..1 inside the region, (0,0) bottom left
  float pixelsPerUnit = 100.0f;    // texture pixels per world unit
  std::string name;

  // A sprite of a whole texture file; null if the texture cannot be loaded.
  static std::shared_ptr<Sprite> Load(const std::string& assetPath, float pixelsPerUnit = 100.0f);
  // A sprite of a region of a texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  // Size in world units.
  Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace engine
