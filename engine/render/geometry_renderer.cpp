/*
 * Turns a mesh in object-local space into pixel-space SDL vertices and passes them to
 * Renderer::DrawTriangles. Draw uses the world box from bounds to skip a mesh that is out of view,
 * then transforms and tints into a scratch buffer, leaving the owner's vertices untouched.
 */
#include "engine/render/geometry_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/texture.h"

namespace engine {

void GeometryRenderer::SetVerticalGradientQuad(Vector2 size, Color bottom, Color top) {
  Vector2 h = size * 0.5f;
  // Texture v runs down while local y runs up, so the bottom corners get v = 1.
  vertices = {{{-h.x, -h.y}, bottom, {0, 1}}, {{h.x, -h.y}, bottom, {1, 1}}, {{h.x, h.y}, top, {1, 0}},
              {{-h.x, h.y}, top, {0, 0}}};
  indices = {0, 1, 2, 0, 2, 3};
}


Bounds GeometryRenderer::bounds() const {
  const Affine2D& m = transform().localToWorldMatrix();
  Vector3 origin = transform().position();
  // With no vertices the limits below would keep their 1e30 start values, so an empty box at the
  // object's position is returned.
  if (vertices.empty()) return {origin, {}};
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& v : vertices) {
    Vector2 w = m.Apply(v.position);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  Vector2 c = (lo + hi) * 0.5f;
  return {{c.x, c.y, origin.z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

void GeometryRenderer::Draw(const DrawContext& ctx) {
  if (vertices.empty() || indices.empty() || color.a <= 0) return;
  Bounds b = bounds();
  if (!ctx.Visible(b.center, b.extents)) return;
  const Affine2D& m = transform().localToWorldMatrix();
  // One scratch entry per vertex, in the same order, so the indices can be passed on unchanged.
  scratch_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const GeometryVertex& v = vertices[i];
    Color c{v.color.r * color.r, v.color.g * color.g, v.color.b * color.b, v.color.a * color.a};
    scratch_[i] = {ctx.ToPixels(m.Apply(v.position)), ToSdlColor(c), {v.uv.x, v.uv.y}};
  }
  Renderer::DrawTriangles(ctx.renderer, texture.get(), scratch_.data(), static_cast<int>(scratch_.size()),
                          indices.data(), static_cast<int>(indices.size()),
                          additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

}  // namespace engine
