/*
 * Checks the frame stepping of a sprite player: how elapsed time moves it on, how looping and
 * non-looping runs end, and what Play and Stop do. The tests bypass the engine loop; Step sets the
 * global frame time and calls OnUpdate directly, so timing is exact.
 */
#include "game/gameplay/simple_sprite_player.h"

#include "engine/core/time.h"
#include "engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using game::SimpleSpritePlayer;

class SimpleSpritePlayerTest : public PhysicsTest {
 protected:
  SimpleSpritePlayer* Make(int frames, bool loop) {
    auto* go = GameObject::Create("flame");
    auto* p = go->AddComponent<SimpleSpritePlayer>();
    p->spriteRenderer = go->AddComponent<SpriteRenderer>();
    p->loop = loop;
    // Separate sprite objects let a pointer comparison tell which frame is shown.
    for (int i = 0; i < frames; ++i) p->frames.push_back(std::make_shared<Sprite>());
    return p;
  }
  // Calls OnUpdate once with a frame time of `dt` seconds.
  static void Step(SimpleSpritePlayer* p, float dt) {
    Time::deltaTime = dt;
    p->OnUpdate();
  }
  void TearDown() override {
    // The frame time is global, so it is cleared to keep the last step from leaking into other
    // tests.
    Time::deltaTime = 0;
    PhysicsTest::TearDown();
  }
};

TEST_F(SimpleSpritePlayerTest, FramesAdvanceAtMostOnePerCallAndEndByTheLoopFlag) {
  struct Case {
    const char* what;
    bool loop;
    std::vector<float> steps;
    int frame;       // currentFrame afterwards
    bool playing;
    bool sprite;     // a sprite is shown
  };
  // A frame lasts 0.1 s: 0.05 + 0.04 = 0.09 is still too short, while a full second moves on by
  // just one frame. A non-looping run ends at index 3, one past the last frame.
  const Case cases[] = {
      {"short frames wait", true, {0.05f, 0.04f}, 0, true, true},
      {"one frame per duration", true, {0.1f, 0.1f}, 2, true, true},
      {"a long frame moves one", true, {1.0f}, 1, true, true},
      {"looping wraps to 0", true, {0.1f, 0.1f, 0.1f}, 0, true, true},
      {"not looping ends blank", false, {0.1f, 0.1f, 0.1f}, 3, false, false},
  };
  for (const Case& c : cases) {
    SimpleSpritePlayer* p = Make(3, c.loop);
    p->Play();
    EXPECT_EQ(p->spriteRenderer->sprite, p->frames[0]) << c.what;
    for (float dt : c.steps) Step(p, dt);
    EXPECT_EQ(p->currentFrame, c.frame) << c.what;
    EXPECT_EQ(p->isPlaying, c.playing) << c.what;
    EXPECT_EQ(p->spriteRenderer->sprite != nullptr, c.sprite) << c.what;
    // The sprite check guards the lookup, since index 3 would be outside the three frames.
    if (c.sprite) EXPECT_EQ(p->spriteRenderer->sprite, p->frames[static_cast<size_t>(c.frame)]) << c.what;
  }
}

TEST_F(SimpleSpritePlayerTest, WithoutFramesPlayDoesNothingAndStopHoldsTheSprite) {
  SimpleSpritePlayer* empty = Make(0, true);
  empty->Play();
  Step(empty, 0.5f);
  EXPECT_FALSE(empty->isPlaying);
  EXPECT_EQ(empty->spriteRenderer->sprite, nullptr);

  SimpleSpritePlayer* p = Make(3, true);
  p->Play();
  Step(p, 0.1f);
  p->Stop();
  // This step would reach frame 2 if Stop had not halted the player.
  Step(p, 0.1f);
  EXPECT_EQ(p->currentFrame, 1);
  EXPECT_EQ(p->spriteRenderer->sprite, p->frames[1]);
}

}  // namespace
