// Full-screen overlay drawing for scene transitions, called from a screen layer's draw callback.
// Both read their state from a material, so the caller only writes properties:
//   "_Progress" float: -0.1 (or less) uncovered .. 1.1 (or more) fully covered; in between
//               the cover is animated (values are clamped to 0..1 first);
//   "_Color"    colour of the cover (its alpha scales the cover's opacity);
//   "_Offset"   4-vector, iris only: x and y are the circle's centre in viewport coordinates
//               ((0, 0) bottom left, (0.5, 0.5) the centre); z and w unused.
// The fade covers the whole output with "_Color" at opacity progress. The iris covers the output
// except a circle around "_Offset" whose radius shrinks from the distance to the farthest
// corner (progress 0) to nothing (progress 1), drawn as textured triangles.
// DrawOverlay picks by shader name: "Fader" draws the fade, "Circle" the iris.
//   int layer = ScreenLayers::Add(100, [this](SDL_Renderer* r) { DrawOverlay(r, material_); });
#pragma once
#include <SDL_render.h>

#include "engine/core/math.h"

namespace engine {

class Material;

// Draws the fade cover of `material` ("_Progress", "_Color").
void DrawFadeOverlay(SDL_Renderer* r, const Material& material);
// Draws the iris cover of `material` ("_Progress", "_Color", "_Offset").
void DrawIrisOverlay(SDL_Renderer* r, const Material& material);
// Draws by the material's shader: "Fader" or "Circle"; other shaders draw nothing.
void DrawOverlay(SDL_Renderer* r, const Material& material);

// The same with plain values: progress as above, centre in viewport coordinates.
void DrawFadeOverlay(SDL_Renderer* r, float progress, Color color);
void DrawIrisOverlay(SDL_Renderer* r, float progress, Color color, Vector2 viewportCenter);
// Radius of the iris hole in pixels for an output of w x h pixels.
float IrisRadiusPixels(float progress, Vector2 viewportCenter, int w, int h);

}  // namespace engine
