#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "render_fixture.h"

using namespace engine;

namespace {
ParticleSystem* Field(int maxParticles) {
  auto* ps = GameObject::Create("Field")->AddComponent<ParticleSystem>();
  ps->main.maxParticles = maxParticles;
  ps->main.startLifetime = {0.5f, 1.5f};
  ps->main.startSpeed = {0.1f, 0.5f};
  ps->main.startSize = 0.05f;  // small: the frames draw them
  ps->emission.rateOverTime = 400;  // far more than the pool can hold
  ps->emission.bursts.push_back({0.2f, 30});
  ps->main.duration = 1.0f;
  return ps;
}

ParticleSystem* Burst(float scale) {
  auto* go = GameObject::Create("Burst");
  go->transform().set_localScale({scale, scale, scale});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startSpeed = 2.0f;
  ps->main.startSize = 0.4f;
  ps->main.startLifetime = 1.0f;
  ps->shape.kind = ParticleShapeKind::Point;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, 24});
  return ps;
}
}  // namespace

TEST_F(RenderTest, AParticlePoolDoesNotGrowAfterWarmUp) {
  ParticleSystem* ps = Field(64);
  MainCamera();
  Loop::Frame(1.0 / 60.0);  // plays on its first frame (playOnAwake)
  ASSERT_TRUE(ps->isPlaying());
  int capacity = ps->poolCapacity();
  EXPECT_GE(capacity, 64);
  for (int i = 0; i < 600; ++i) {  // ten cycles, full pool, restarts and bursts on the way
    Loop::Frame(1.0 / 60.0);
    if (i % 100 == 50) ps->Play();
    ASSERT_LE(ps->particleCount(), 64);
  }
  EXPECT_EQ(ps->poolCapacity(), capacity) << "the pool reallocated";
  EXPECT_EQ(ps->particleCount(), 64) << "a full pool stays full while emitting";
  // Switching the object off clears it; switching on plays again from the next frame.
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject().SetActive(true);
  Loop::Frame(1.0 / 60.0);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_EQ(ps->poolCapacity(), capacity);
}

TEST_F(RenderTest, AOneShotBurstEndsByItselfAndScalesWithItsObject) {
  ParticleSystem* big = Burst(1.0f);
  ParticleSystem* small = Burst(0.5f);
  Loop::Frame(1.0 / 60.0);
  EXPECT_FALSE(big->isPlaying()) << "playOnAwake off: nothing until Play";
  big->Play();
  small->Play();
  EXPECT_EQ(big->particleCount(), 24);
  Frames(15);  // 0.25 s
  Bounds b = big->bounds(), s = small->bounds();
  // Speed 2 for 0.25 s: the big burst spreads to a radius of 0.5 plus half a size of 0.4.
  EXPECT_NEAR(b.extents.x, 0.7f, 0.05f);
  EXPECT_NEAR(s.extents.x, b.extents.x * 0.5f, 0.03f) << "half the scale, half the spread and size";
  Frames(60);  // past the lifetime
  EXPECT_EQ(big->particleCount(), 0);
  EXPECT_FALSE(big->isPlaying());
}
