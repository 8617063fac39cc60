/*
 * Keeps colour and alpha keys in two independent lists and samples them separately, joining the
 * results into one colour. SetKeys sorts each list by time, and Evaluate depends on that order
 * because Locate walks the keys forwards.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Gradient::Gradient() {
  colors_[0] = {Color::white(), 0};
  colors_[1] = {Color::white(), 1};
  alphas_[0] = {1, 0};
  alphas_[1] = {1, 1};
  colorCount_ = alphaCount_ = 2;
}

void Gradient::SetKeys(std::initializer_list<GradientColorKey> c, std::initializer_list<GradientAlphaKey> a) {
  SetKeys(c.begin(), static_cast<int>(c.size()), a.begin(), static_cast<int>(a.size()));
}

void Gradient::SetKeys(const GradientColorKey* c, int nc, const GradientAlphaKey* a, int na) {
  if (nc > kMaxKeys || na > kMaxKeys) Debug::LogWarning("A gradient keeps at most 8 colour and 8 alpha keys.");
  // The counts are limited before copying because the arrays are fixed. The cut comes before the
  // sort, so the keys dropped are the last ones passed in, not the latest in time.
  colorCount_ = std::clamp(nc, 0, kMaxKeys);
  alphaCount_ = std::clamp(na, 0, kMaxKeys);
  std::copy(c, c + colorCount_, colors_);
  std::copy(a, a + alphaCount_, alphas_);
  std::stable_sort(colors_, colors_ + colorCount_, [](auto& x, auto& y) { return x.time < y.time; });
  std::stable_sort(alphas_, alphas_ + alphaCount_, [](auto& x, auto& y) { return x.time < y.time; });
}

namespace {

// Index of the last key at or before t, and the blend factor towards the next one.
template <class Key>
void Locate(const Key* keys, int n, float t, int& i, float& f) {
  // Needs n of at least 1, which Evaluate checks. With keys at 0, 0.25 and 1, t = 0.4 gives i = 1
  // and f = 0.15 / 0.75 = 0.2.
  i = 0;
  f = 0;
  if (t <= keys[0].time) return;
  if (t >= keys[n - 1].time) {
    i = n - 1;
    return;
  }
  while (i + 1 < n && keys[i + 1].time <= t) ++i;
  float span = keys[i + 1].time - keys[i].time;
  f = span > 0 ? (t - keys[i].time) / span : 0.0f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  Color c = Color::white();
  if (colorCount_ > 0) {
    int i;
    float f;
    Locate(colors_, colorCount_, t, i, f);
    // At or past the last key f is 0, so key i + 1 is not read there.
    c = (mode == GradientMode::Fixed || f == 0 || i + 1 >= colorCount_) ? colors_[i].color
                                                                         : Color::Lerp(colors_[i].color, colors_[i + 1].color, f);
  }
  float alpha = 1;
  if (alphaCount_ > 0) {
    int i;
    float f;
    Locate(alphas_, alphaCount_, t, i, f);
    alpha = (mode == GradientMode::Fixed || f == 0 || i + 1 >= alphaCount_)
                ? alphas_[i].alpha
                : Mathf::LerpUnclamped(alphas_[i].alpha, alphas_[i + 1].alpha, f);
  }
  // Replaces whatever alpha the colour keys carried.
  c.a = alpha;
  return c;
}

}  // namespace engine
