// Screen-space shapes for overlays (toasts, house ads): filled rounded rectangles with an
// optional vertical gradient, drawn as one triangle fan. Coordinates are renderer pixels, y down.
//   FillRoundedRect(r, {20, 900, 500, 48}, 24, {30, 30, 30, 230});
#pragma once
#include <SDL.h>

namespace engine {

// Fills `rect` with corners of `radius` pixels (clamped to half the shorter side), coloured from
// `top` at its top edge to `bottom` at its bottom edge. Reuses one scratch buffer: no allocation.
void FillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, SDL_Color top, SDL_Color bottom);
inline void FillRoundedRect(SDL_Renderer* r, SDL_FRect rect, float radius, SDL_Color colour) {
  FillRoundedRect(r, rect, radius, colour, colour);
}

}  // namespace engine
