#include <gtest/gtest.h>

#include "engine/render/gradient.h"

using namespace engine;

namespace {
void ExpectColor(Color actual, Color expected, float t) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << "at " << t;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << "at " << t;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << "at " << t;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << "at " << t;
}
}  // namespace

TEST(Gradient, SamplesAtTheKeysBetweenThemAndBeyondTheEnds) {
  Gradient g;
  // Keys given out of order on purpose: they are sorted by time.
  g.SetKeys({{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.2f}, {{0, 1, 0, 1}, 0.6f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
  struct Case { float t; Color expected; };
  const Case cases[] = {
      {0.0f, {1, 0, 0, 1}},          // before the first colour key: its colour; alpha key at 0
      {0.2f, {1, 0, 0, 0.8f}},       // on a key
      {0.4f, {0.5f, 0.5f, 0, 0.6f}}, // halfway between red and green
      {0.6f, {0, 1, 0, 0.4f}},
      {0.9f, {0, 0.25f, 0.75f, 0.1f}},
      {1.0f, {0, 0, 1, 0}},
      {1.5f, {0, 0, 1, 0}},          // clamped
      {-1.0f, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) ExpectColor(g.Evaluate(c.t), c.expected, c.t);

  g.mode = GradientMode::Fixed;
  ExpectColor(g.Evaluate(0.5f), {1, 0, 0, 1}, 0.5f);  // held from the key before
  ExpectColor(g.Evaluate(0.7f), {0, 1, 0, 1}, 0.7f);
}

TEST(Gradient, DefaultIsOpaqueWhiteAndOneKeyIsConstant) {
  Gradient g;
  ExpectColor(g.Evaluate(0.3f), Color::white(), 0.3f);
  g.SetKeys({{{0.2f, 0.4f, 0.6f, 1}, 0.5f}}, {{0.5f, 0.5f}});
  ExpectColor(g.Evaluate(0.0f), {0.2f, 0.4f, 0.6f, 0.5f}, 0);
  ExpectColor(g.Evaluate(1.0f), {0.2f, 0.4f, 0.6f, 0.5f}, 1);
}
