// GeometryRenderer: textured triangles with per-vertex colours in the object's local space,
// drawn through the camera like a sprite. For colour gradients (a quad with four colours),
// fracture pieces (a polygon cut from a sprite, with texture coordinates into its texture) and
// any other flat mesh. Vertices and indices are plain vectors the owner fills once.
//   auto* g = go->AddComponent<GeometryRenderer>();
//   g->vertices = {{{-1, -1}, Color::red(), {0, 1}}, {{1, -1}, Color::red(), {1, 1}},
//                  {{1, 1}, Color::blue(), {1, 0}}, {{-1, 1}, Color::blue(), {0, 0}}};
//   g->indices = {0, 1, 2, 0, 2, 3};
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

struct GeometryVertex {
  Vector2 position;  // object-local, world units
  Color color = Color::white();
  Vector2 uv;        // 0..1 across the texture, (0, 0) top left
};

class GeometryRenderer : public WorldRenderer {
 public:
  std::vector<GeometryVertex> vertices;
  std::vector<int> indices;          // three per triangle
  std::shared_ptr<Texture> texture;  // null: plain colours
  Color color = Color::white();      // multiplies every vertex colour
  bool additive = false;

  // Fills the mesh with a rectangle of `size` centred on the origin, coloured bottom to top.
  void SetVerticalGradientQuad(Vector2 size, Color bottom, Color top);
  // World-space box around the vertices.
  Bounds bounds() const;

  void Draw(const DrawContext& ctx) override;

 private:
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace engine
