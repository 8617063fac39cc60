/*
 * Builds an overlay's material from a shader name and, when the window has a renderer, gives it a
 * one-pixel transparent texture; if texture creation fails, the material is still returned without
 * one.
 */
#include "game/transitionkit/overlay_material.h"

#include <SDL.h>

#include "engine/core/window.h"
#include "engine/render/texture.h"

namespace vesk::games::transitionkit::detail {

std::shared_ptr<engine::Material> MakeOverlayMaterial(const char* shaderName) {
  auto material = std::make_shared<engine::Material>(engine::Shader::Find(shaderName));
  material->name = shaderName;
  if (SDL_Renderer* r = engine::Window::renderer()) {
    if (SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
      const Uint32 transparentBlack = 0;
      // The pitch is 4 because the single row holds one RGBA32 pixel of four bytes.
      SDL_UpdateTexture(tex, nullptr, &transparentBlack, 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      material->mainTexture = engine::Texture::Adopt(tex, 1, 1);
    }
  }
  return material;
}

}  // namespace vesk::games::transitionkit::detail
