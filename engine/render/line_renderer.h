// LineRenderer: a polyline of `positionCount` points (world space, or the object's local space),
// `startWidth` to `endWidth` wide (world units), coloured along its length by `colorGradient`.
// Its material tints it: the colour is gradient x the material's "_Color", and the opacity is
// also multiplied by the material's "_FadeAmount" (0 invisible .. 1 full; 1 when unset).
// material() is the line's own instance (made on first use from the shared material), so fading
// one line does not fade the others.
//   line->colorGradient = aimGradient;
//   line->positionCount(2); line->SetPosition(0, from); line->SetPosition(1, to);
//   line->material()->SetFloat(fadeId, 0.5f);
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public WorldRenderer {
 public:
  Gradient colorGradient;
  float startWidth = 0.1f, endWidth = 0.1f;  // world units
  float widthMultiplier = 1.0f;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(points_.size()); }
  // Sets the number of points (new ones at the origin). Growing beyond the largest count so far
  // allocates; shrinking and regrowing does not.
  void set_positionCount(int n);
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  // Sets the count and every point at once.
  void SetPositions(const Vector3* points, int count);

  // The line's own material (created on first use); sharedMaterial is the one it was made from.
  Material* material();
  std::shared_ptr<Material> sharedMaterial;

  void Draw(const DrawContext& ctx) override;
  float drawDepth() const override;

 private:
  std::vector<Vector3> points_;
  std::unique_ptr<Material> instance_;
  // Scratch of Draw, reused.
  std::vector<Vector2> world_;
  std::vector<float> stations_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
