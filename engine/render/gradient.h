// Gradient: a colour ramp over 0..1 made of colour keys and alpha keys (at most 8 of each),
// blended linearly between keys (or held until the next key in Fixed mode). A plain value type
// with no heap memory, so assigning one every frame costs nothing.
//   Gradient g;
//   g.SetKeys({{Color::white(), 0}, {Color::red(), 1}}, {{1, 0}, {0, 1}});
//   Color c = g.Evaluate(0.5f);    // pink, half transparent
#pragma once
#include <initializer_list>

#include "engine/core/math.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0;  // 0..1
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  static constexpr int kMaxKeys = 8;

  // White and opaque over the whole range.
  Gradient();
  // Replaces the keys (each list sorted by time here; extra keys beyond 8 are dropped with a warning).
  void SetKeys(std::initializer_list<GradientColorKey> colorKeys, std::initializer_list<GradientAlphaKey> alphaKeys);
  void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);
  // The colour at `time` (clamped to 0..1): before the first key the first key's value, after the
  // last the last's.
  Color Evaluate(float time) const;

  GradientMode mode = GradientMode::Blend;
  int colorKeyCount() const { return colorCount_; }
  int alphaKeyCount() const { return alphaCount_; }
  const GradientColorKey& colorKey(int i) const { return colors_[i]; }
  const GradientAlphaKey& alphaKey(int i) const { return alphas_[i]; }

 private:
  GradientColorKey colors_[kMaxKeys];
  GradientAlphaKey alphas_[kMaxKeys];
  int colorCount_ = 0;
  int alphaCount_ = 0;
};

}  // namespace engine
