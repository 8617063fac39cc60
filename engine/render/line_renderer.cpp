/*
 * Builds a ribbon of triangles along a polyline. Draw converts the points to world space, measures
 * the length, and collects stations (fractions of that length) at which the ribbon needs a pair of
 * edge vertices. It then walks the stations and segments forwards together, placing a pair at each
 * station and joining it to the previous one. The working vectors are members, so their memory is
 * reused from call to call.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void LineRenderer::set_positionCount(int n) { points_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int i, Vector3 p) {
  if (i >= 0 && i < positionCount()) points_[static_cast<size_t>(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
  return (i >= 0 && i < positionCount()) ? points_[static_cast<size_t>(i)] : Vector3{};
}

void LineRenderer::SetPositions(const Vector3* pts, int count) {
  set_positionCount(count);
  for (int i = 0; i < count; ++i) points_[static_cast<size_t>(i)] = pts[i];
}

// The copy is made once; after that, changes to sharedMaterial no longer reach this line.
Material* LineRenderer::material() {
  if (!instance_) {
    instance_ = sharedMaterial ? std::make_unique<Material>(*sharedMaterial)
                               : std::make_unique<Material>(Shader::Find("Sprites/Default"));
  }
  return instance_.get();
}

// The mean z of the points, with the object's own z added when they are local; without points, the
// object's z alone.
float LineRenderer::drawDepth() const {
  if (points_.empty()) return transform().position().z;
  float z = 0;
  for (auto& p : points_) z += p.z;
  return z / static_cast<float>(points_.size()) + (useWorldSpace ? 0.0f : transform().position().z);
}

void LineRenderer::Draw(const DrawContext& ctx) {
  int n = positionCount();
  if (n < 2) return;
  static const int fadeId = Shader::PropertyToID("_FadeAmount");
  // Reads the instance without creating one, so a line whose material() was never called keeps
  // following the shared material.
  const Material* mat = instance_ ? instance_.get() : sharedMaterial.get();
  Color tint = mat ? mat->color() : Color::white();
  float fade = mat ? Mathf::Clamp01(mat->GetFloat(fadeId, 1.0f)) : 1.0f;
  if (fade <= 0 || tint.a <= 0) return;

  // World points and the length fraction at each.
  world_.resize(static_cast<size_t>(n));
  const Transform& t = transform();
  for (int i = 0; i < n; ++i) world_[i] = useWorldSpace ? Vector2(points_[i]) : Vector2(t.TransformPoint(points_[i]));
  float total = 0;
  for (int i = 1; i < n; ++i) total += Vector2::Distance(world_[i - 1], world_[i]);
  // Coinciding points have no direction, and the fractions below divide by this length.
  if (total <= 1e-6f) return;

  // Stations: every point and every gradient key, so the colours between keys come out right.
  stations_.clear();
  float run = 0;
  stations_.push_back(0);
  for (int i = 1; i < n; ++i) {
    run += Vector2::Distance(world_[i - 1], world_[i]);
    stations_.push_back(run / total);
  }
  // Vertex colours blend linearly between stations, so a key halfway along a two-point line would
  // not show without a station of its own.
  for (int k = 0; k < colorGradient.colorKeyCount(); ++k) stations_.push_back(colorGradient.colorKey(k).time);
  for (int k = 0; k < colorGradient.alphaKeyCount(); ++k) stations_.push_back(colorGradient.alphaKey(k).time);
  std::sort(stations_.begin(), stations_.end());
  // Merges stations that nearly coincide, such as the first point and a key at time 0, which would
  // otherwise give slivers of no length.
  stations_.erase(std::unique(stations_.begin(), stations_.end(),
                              [](float a, float b) { return std::fabs(a - b) < 1e-5f; }),
                  stations_.end());

  verts_.clear();
  indices_.clear();
  int seg = 0;            // segment holding the current station
  float segStart = 0;     // length fraction at world_[seg]
  float segLen = Vector2::Distance(world_[0], world_[1]) / total;
  for (float s : stations_) {
    // Gradient does not limit key times to 0..1, so those off the line are passed over.
    if (s < 0 || s > 1) continue;
    // Points (0,0), (3,0), (3,1) have fractions 0, 0.75 and 1; a key at 0.5 stays in segment 0
    // with f = 0.5 / 0.75, landing at (2,0). The small slack keeps a station at a joint on the
    // segment that ends there, and the n - 2 limit keeps seg + 1 a valid point.
    while (seg < n - 2 && s > segStart + segLen + 1e-6f) {
      segStart += segLen;
      ++seg;
      segLen = Vector2::Distance(world_[seg], world_[seg + 1]) / total;
    }
    float f = segLen > 0 ? Mathf::Clamp01((s - segStart) / segLen) : 0.0f;
    Vector2 a = world_[seg], b = world_[seg + 1];
    Vector2 p = a + (b - a) * f;
    Vector2 dir = (b - a).normalized();
    Vector2 normal{-dir.y, dir.x};
    float half = 0.5f * widthMultiplier * Mathf::LerpUnclamped(startWidth, endWidth, s);
    Color c = colorGradient.Evaluate(s);
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * fade};
    SDL_Color sc = ToSdlColor(c);
    int base = static_cast<int>(verts_.size());
    verts_.push_back({ctx.ToPixels(p + normal * half), sc, {0, 0}});
    verts_.push_back({ctx.ToPixels(p - normal * half), sc, {0, 0}});
    // The first pair has nothing before it to join; each later pair closes a quad of two
    // triangles.
    if (base >= 2) {
      indices_.insert(indices_.end(), {base - 2, base - 1, base, base - 1, base + 1, base});
    }
  }
  if (indices_.empty()) return;
  const Texture* tex = mat && mat->mainTexture ? mat->mainTexture.get() : nullptr;
  Renderer::DrawTriangles(ctx.renderer, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                          static_cast<int>(indices_.size()));
}

}  // namespace engine
