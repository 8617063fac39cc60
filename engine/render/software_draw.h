// SoftwareDraw: how the draw list sends the copies that SDL's software renderer would otherwise
// draw through temporary surfaces, allocated and freed inside every present. The draw list
// calls these only on a software renderer; other renderers get SDL's own calls.
//   - A scaled copy that crosses the edge of the output: SDL scales the whole texture into a
//     fresh surface, then blits that. Here the scaled picture is kept (one target texture per
//     texture, region and size, made once, the same pixels SDL would make) and blitted 1:1.
//   - A turned or flipped copy: SDL rotates into fresh surfaces. Drawn to the window, it is
//     rasterised here straight into the window's surface from a kept copy of the texels (the
//     same pixels whether drawn whole or clipped, and several times cheaper than SDL's textured
//     triangles); elsewhere it is two textured triangles, which SDL rasterises in place.
//   - Untextured blended triangles: SDL fills each into a fresh surface and blends that. Here
//     each is filled into a kept output-sized scratch target and blended from there.
//   - A texture drawn under changing copy flags (modulated, then not; another blend mode): SDL
//     sets its blit up anew each time, allocating. Here each set of flags draws from a twin
//     texture of the same pixels, so every surface keeps its flags.
//   if (SoftwareDraw::Applies(r)) SoftwareDraw::Copy(r, tex, src, &dst);
#pragma once
#include <SDL.h>

namespace engine {

class SoftwareDraw {
 public:
  // True when `r` is a software renderer at a scale of 1 (where these paths are exact).
  static bool Applies(SDL_Renderer* r);
  // Turned copies, quads and 1:1 blends take eight pixels at a time where the processor can (on by
  // default); off, without those steps, with the same pixels. Says whether it can (tests).
  static bool UseWideSteps(bool on);
  // SDL_RenderCopyF, with a scaled copy over the output's edge drawn from the kept scaled
  // picture. Uses the texture's current modulation and blend mode.
  static void Copy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst);
  // SDL_RenderCopyExF, with a turned or flipped copy drawn as two triangles (angle in degrees,
  // clockwise; centre relative to dst; null: its middle).
  static void CopyEx(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                     const SDL_FPoint* center, SDL_RendererFlip flip);
  // True when CopyEx draws this turned or flipped copy of `tex` itself: to the window's renderer,
  // to the window (no target), in NONE, BLEND or ADD, from a region of at most 512 x 512 texels.
  // Such a copy draws the same pixels clipped as whole.
  static bool TurnsInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, SDL_BlendMode blend);
  // True when Geometry draws these textured triangles itself: two by two, parallelograms of one
  // colour each (SDL's textured triangles cost several times as much), under the same conditions
  // as TurnsInPlace for the whole texture. Such a mesh draws the same pixels clipped as whole.
  static bool DrawsQuadsInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, SDL_BlendMode blend);
  // SDL_RenderGeometry, with untextured triangles under BLEND or ADD filled through the scratch
  // target. Uses the renderer's draw blend mode.
  static void Geometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount);
  // Blends w x h straight ARGB pixels 1:1 at (x, y) of the window's output, within `clip` (output
  // pixels), with the sums SDL's blitters use for a blended scaled copy; false when the output is
  // not one it can draw into (the caller then draws otherwise; nothing was drawn).
  static bool BlendInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip);
  // The same, each pixel first modulated by `colour` (r, g, b, a) and mixed under `blend` (BLEND
  // or ADD) as SDL's modulating blitters do, which is also how they blend a tinted copy 1:1.
  static bool BlendInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip,
                           const Uint8 (&colour)[4], SDL_BlendMode blend);
  // Like the first BlendInPlace, with the sums SDL's 1:1 blitter uses for 32-bit pixels with
  // alpha over an output without alpha (rounding down by 256ths); false on any other output.
  static bool BlendCopyInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip);
  // Fills `rect` (viewport pixels, null: the viewport) of the window's output with the draw
  // colour (r, g, b, a) under NONE, BLEND or ADD, within the viewport and the clip rect, with the
  // sums SDL's software renderer fills with; false when it cannot (nothing was drawn).
  static bool FillInPlace(SDL_Renderer* r, const SDL_Rect* rect, const Uint8 (&colour)[4], SDL_BlendMode blend);
  // The part of `region` of `tex` inside the texture's opaque core (Texture::OpaqueCore), relative
  // to the region; false when the texture has none there (or was not made from decoded pixels).
  static bool OpaqueCore(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& region, SDL_Rect& core);
  // Forgets the scaled pictures made from `tex` (it was changed or is about to be freed).
  static void TextureChanged(SDL_Texture* tex);
  // The pixels of `tex` were rewritten and it lives on: its scaled pictures and twins are drawn
  // again from the new pixels on their next use, into the textures they have (no allocation).
  static void TexturePixelsChanged(SDL_Texture* tex);
  // Frees every kept picture and the scratch target (tests; a new renderer starts afresh by itself).
  static void Reset();
  // Kept scaled pictures (tests).
  static int keptCount();
  // Twins made since the start or the last Reset: textures drawn under a second set of copy
  // flags (modulated or not, another blend mode) draw from a copy of their own (tests).
  static long long twinsMadeCount();
};

}  // namespace engine
