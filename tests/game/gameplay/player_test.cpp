/*
 * Drives the hero frame by frame through landing, orbiting, shooting, crashing and continuing, and
 * checks the aim guide, the praise labels, the skin and the blinking along the way. Round places
 * circular bodies and Hero places the player; FramesUntil then runs the loop until a condition
 * holds, and Frames advances it by a fixed count. Expected angles and times rest on 60 frames a
 * second, so a speed of 150 means 2.5 degrees a frame. Landing state is shared through public hero
 * fields such as is_player_on_planet, hitted and rotateSpeed.
 */
#include <cmath>

#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/simple_sprite_player.h"
#include "engine/platform/preference_store.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/persistence/save_manager.h"
#include "game/scenes/game_ui_builder.h"
#include "game/scenes/hero_builder.h"
#include "game/screens/game_ui.h"
#include "gameplay_fixture.h"

using namespace engine;
using game::Player;

namespace {

// Angle of the hero around a centre, degrees.
float AngleAround(const Player& hero, Vector2 centre) {
  // The result jumps between 180 and -180 degrees, so callers compare two angles with DeltaAngle
  // instead of subtracting them.
  Vector3 p = hero.transform().position();
  return std::atan2(p.y - centre.y, p.x - centre.x) * kRad2Deg;
}

// Shoots once the hero's up direction points within 1 degree of `dir`.
bool ShootWhenFacing(Player* hero, Vector2 dir) {
  // Both vectors have unit length, so their dot product is the cosine of the angle between them
  // and exceeds cos(1 degree) once they are closer than that.
  bool ok = GameplayTest::FramesUntil([&] {
    Vector3 up = hero->transform().up();
    return up.x * dir.x + up.y * dir.y > std::cos(1.0f * kDeg2Rad);
  });
  // The shot is fired in the very frame the direction matches, since another frame of orbiting
  // would turn the hero away; false tells the caller that the direction was not reached.
  if (ok) hero->Shoot();
  return ok;
}

}  // namespace

TEST_F(GameplayTest, SuccessiveLandingsCircleInOppositeDirectionsFirstClockwise) {
  Round({0, 0}, 1.0f);
  Round({0, 3}, 0.9f);
  Player* hero = Hero({0, -2});
  hero->fire_left = GameObject::Create("fire_left", &hero->gameObject())->AddComponent<game::SimpleSpritePlayer>();
  hero->fire_right = GameObject::Create("fire_right", &hero->gameObject())->AddComponent<game::SimpleSpritePlayer>();
  ASSERT_TRUE(FramesUntil([&] { return hero->is_player_on_planet(); })) << "never landed on the first planet";
  EXPECT_FALSE(hero->fire_left->gameObject().activeSelf()) << "no flames before the first shot";
  EXPECT_EQ(hero->arrive_planet_counter, 1);
  EXPECT_EQ(hero->rotate_direction, -1);
  EXPECT_EQ(hero->rotateSpeed, hero->rotate_speed_level_1);
  // Standing on the rim, upright relative to the planet (up points away from its centre).
  Vector3 p = hero->transform().position(), up = hero->transform().up();
  EXPECT_NEAR(Vector2(p).magnitude(), 0.6f + Player::kStandGap, 1e-3f);
  // The dot product of a unit up vector with the offset from the centre equals the offset's length
  // only if up points straight outward.
  EXPECT_NEAR(up.x * p.x + up.y * p.y, Vector2(p).magnitude(), 1e-3f);

  float before = AngleAround(*hero, {0, 0});
  Frames(1);
  EXPECT_LT(Mathf::DeltaAngle(before, AngleAround(*hero, {0, 0})), 0) << "first landing circles clockwise";

  ASSERT_TRUE(ShootWhenFacing(hero, {0, 1}));
  EXPECT_FALSE(hero->is_player_on_planet());
  EXPECT_TRUE(hero->fire_left->gameObject().activeSelf() && hero->fire_right->gameObject().activeSelf());
  hero->Shoot();  // a shot request while flying does nothing
  ASSERT_TRUE(FramesUntil([&] { return hero->is_player_on_planet(); })) << "never landed on the second planet";
  EXPECT_EQ(hero->arrive_planet_counter, 2);
  EXPECT_FALSE(hero->fire_left->gameObject().activeSelf() || hero->fire_right->gameObject().activeSelf());
  EXPECT_EQ(hero->rotate_direction, 1);
  EXPECT_EQ(hero->rotateSpeed, hero->rotate_speed_level_2);
  before = AngleAround(*hero, {0, 3});
  Frames(1);
  EXPECT_GT(Mathf::DeltaAngle(before, AngleAround(*hero, {0, 3})), 0) << "second landing circles anticlockwise";
  // The 0.9 scale gives 175 degrees a second, so one frame turns the hero by about 2.92 degrees.
  EXPECT_NEAR(Mathf::DeltaAngle(before, AngleAround(*hero, {0, 3})), 175.0f / 60.0f, 0.05f);
}

TEST_F(GameplayTest, SmallRoundBodiesAreObstaclesLargerOnesAreLandedOnWithTheirSpeed) {
  struct Case {
    float scale, radius;
    bool planet;  // carries a Planet component
    bool obstacle;
    float speed;  // expected orbit speed when landed on
  };
  // World radius is scale times collider radius. The two 0.30 rows differ in the Planet component
  // alone, and the last row shows that the speed follows the scale, not the radius: its 0.40 body
  // is landed on, yet scale 0.4 gives 150.
  const Case cases[] = {
      {0.4f, 0.6f, false, true, 0},      // world radius 0.24
      {0.5f, 0.6f, false, true, 0},      // 0.30
      {0.5f, 0.6f, true, false, 275},    // 0.30, but a planet is never an obstacle
      {0.6f, 0.6f, false, false, 250},   // 0.36: level 4
      {0.55f, 0.6f, false, false, 275},  // 0.33: level 5
      {0.4f, 1.0f, false, false, 150},   // 0.40, but a scale below every size class: level 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " radius " << c.radius << " planet " << c.planet);
    // The test framework runs SetUp once per test, so the loop repeats it to prepare the fixture
    // again for the next row.
    SetUp();
    CircleCollider2D* round = Round({0, 0}, c.scale, c.radius);
    if (c.planet) round->gameObject().AddComponent<game::Planet>();
    Player* hero = Hero({0, -1.5f});
    // Waiting for either outcome lets a wrong classification fail in the checks below instead of
    // running out of frames.
    ASSERT_TRUE(FramesUntil([&] { return hero->is_player_on_planet() || hero->hitted; }));
    EXPECT_EQ(hero->hitted, c.obstacle);
    EXPECT_EQ(hero->is_player_on_planet(), !c.obstacle);
    auto* body = hero->GetComponent<Rigidbody2D>();
    if (c.obstacle) {
      EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
      // The knocked-off body is dynamic but has no gravity, so it drifts instead of falling.
      EXPECT_EQ(body->gravityScale(), 0);
      EXPECT_EQ(hero->arrive_planet_counter, 0);
      Frames(2);  // tumbling: spin and speed stay within their limits
      EXPECT_LE(std::fabs(body->angularVelocity()), 500.0f + 1e-3f);
      EXPECT_LE(std::fabs(body->velocity().x), 4.0f + 1e-3f);
      EXPECT_LE(std::fabs(body->velocity().y), 4.0f + 1e-3f);
    } else {
      EXPECT_EQ(hero->rotateSpeed, c.speed);
    }
  }
}

TEST_F(GameplayTest, OrbitSpeedFollowsThePlanetScale) {
  // This hero belongs to no game object, so the speed lookup has to work from the scale and the
  // hero's own fields.
  Player hero;
  // A scale between two size classes takes the speed of the smaller one: 0.95 gives 175 like 0.9,
  // and 0.7 gives 250 like 0.6. Below 0.5 the speed drops back to 150.
  const std::pair<float, float> cases[] = {{1.2f, 150}, {1.0f, 150}, {0.95f, 175}, {0.9f, 175}, {0.85f, 225},
                                           {0.8f, 225}, {0.7f, 250},  {0.6f, 250}, {0.55f, 275}, {0.5f, 275},
                                           {0.45f, 150}};
  for (auto [scale, speed] : cases) EXPECT_EQ(hero.RotateSpeedForScale(scale), speed) << "scale " << scale;
}

TEST_F(GameplayTest, AimGuideEndsOnTheHitPointAndFadesAfterItsDelay) {
  Round({0, 0}, 1.0f);
  Round({0, 3}, 0.8f);  // world radius 0.48
  Player* hero = Hero({0, -2});
  // Single-colour gradients make the chosen one readable from one sample: red with a target ahead,
  // white without.
  hero->GradientTarget.SetKeys({{Color::red(), 0}}, {{1, 0}});
  hero->GradientNoTarget.SetKeys({{Color::white(), 0}}, {{1, 0}});
  ASSERT_TRUE(FramesUntil([&] { return hero->is_player_on_planet(); }));
  LineRenderer* line = hero->lineRenderer;
  const int fade = Shader::PropertyToID("_FadeAmount");

  ASSERT_TRUE(FramesUntil([&] {
    Vector3 up = hero->transform().up();
    return up.y > std::cos(0.5f * kDeg2Rad);
  }));
  Frames(1);  // the guide is drawn from this frame's position
  Vector3 end = line->GetPosition(1);
  EXPECT_TRUE(line->enabled());
  EXPECT_NEAR(end.y, 3 - 0.48f, 0.02f) << "on the rim of the planet ahead, not its centre";
  EXPECT_FLOAT_EQ(end.z, 0.125f);
  EXPECT_EQ(line->colorGradient.Evaluate(0), Color::red());
  // At 150 degrees a second, 30 frames turn the hero by 75 degrees, well away from the planet
  // above.
  Frames(30);  // facing sideways now: nothing ahead within 5 units
  EXPECT_EQ(line->colorGradient.Evaluate(0), Color::white());
  EXPECT_NEAR(Vector3::Distance(line->GetPosition(0), line->GetPosition(1)), hero->rayHelperDistance, 1e-3f);

  // Landed some frames ago; the guide stays at full strength for 3 s, then fades over 2 s.
  float sinceLanding = hero->timer;
  // The timer already holds the seconds since landing, so only the rest of the 2.9 s is converted
  // to frames, which stops just before the fade begins.
  Frames(static_cast<int>((2.9f - sinceLanding) * 60));
  EXPECT_FLOAT_EQ(hero->guideMaterial->GetFloat(fade), 1.0f);
  // 66 frames are 1.1 s, which leads to 4.0 s: one second into a two-second fade, hence 0.5. The
  // next 66 reach 5.1 s, past its end.
  Frames(66);  // about 4 s after landing
  EXPECT_NEAR(hero->guideMaterial->GetFloat(fade), 0.5f, 0.05f);
  Frames(66);
  EXPECT_FLOAT_EQ(hero->guideMaterial->GetFloat(fade), 0.0f);
}

TEST_F(GameplayTest, AKnockedOffHeroStandsOnAPlanetAgainAfterAContinue) {
  Round({0, 0}, 0.4f);  // an obstacle
  CircleCollider2D* planet = Round({2, 0}, 1.0f);
  Player* hero = Hero({0, -1.5f});
  ASSERT_TRUE(FramesUntil([&] { return hero->hitted; }));
  auto* body = hero->GetComponent<Rigidbody2D>();

  // The continue clears the crash and stops the body, but the test still has to place the hero on
  // the planet before reporting the landing by hand.
  hero->On_Save_Me();
  EXPECT_FALSE(hero->hitted);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->velocity(), Vector2::zero());
  hero->transform().set_rotationZ(0);
  hero->transform().set_position({2, 0.6f});
  hero->SetManualArrivePlanet(planet);
  EXPECT_TRUE(hero->is_player_on_planet());
  Frames(30);
  EXPECT_TRUE(hero->is_player_on_planet());
  // The hero was put exactly on the rim, 0.6 from the centre, so this distance shows that orbiting
  // restores the standing gap.
  EXPECT_NEAR(Vector2::Distance(hero->transform().position(), {2, 0}), 0.6f + Player::kStandGap, 1e-3f);
}

TEST_F(GameplayTest, LongJumpsArePraisedByTheHeightGainedSinceTheLastLanding) {
  game::GameUI* ui = game::BuildGameUI(nullptr);
  ui->OnStart();
  Player* hero = Hero({0, 0});
  hero->gameUI = ui;
  struct Case {
    float gain;
    bool good, excellent;
  };
  // Both limits are exclusive: a gain of exactly 5 earns nothing, and exactly 10 falls between the
  // two labels and shows neither. A drop earns nothing as well.
  const Case cases[] = {{5.0f, false, false}, {5.1f, true, false}, {9.9f, true, false},
                        {10.0f, false, false}, {10.1f, false, true}, {-7.0f, false, false}};
  float y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain);
    // Both labels are hidden first, so one left on by the previous row cannot pass for this row's
    // result.
    ui->label_Good->gameObject().SetActive(false);
    ui->label_Excellent->gameObject().SetActive(false);
    // Heights add up from row to row, because the gain counts from the last landing: the second
    // call is at 10.1, which is 5.1 above the 5.0 stored by the first.
    hero->SetActionText({0, y + c.gain, 0});
    y += c.gain;
    EXPECT_EQ(ui->label_Good->gameObject().activeSelf(), c.good);
    EXPECT_EQ(ui->label_Excellent->gameObject().activeSelf(), c.excellent);
    EXPECT_FLOAT_EQ(hero->lastPlanetPosition.y, y);
  }
}

TEST_F(GameplayTest, HeroWearsTheSkinOfTheSaveRecordAndTheDesignSkinWithoutOne) {
  engine::PreferenceStore::DeleteAll();
  // The old manager is dropped after the preferences are cleared and before AutoInit, so the new
  // one starts from an empty store.
  game::SaveManager::Instance.reset();
  game::SaveManager::AutoInit();
  for (const char* worn : {"luna", ""}) {
    SCOPED_TRACE(testing::Message() << "worn \"" << worn << "\"");
    game::SaveManager::Instance->CurrentSave->current_skin = worn;
    Player* hero = game::BuildHero({0, 0, 0});
    Frames(1);
    EXPECT_EQ(hero->skeletonAnimation->skeleton().skinName(), *worn ? worn : "tom");
    engine::Destroy(hero->gameObject());
    Frames(1);
  }
  game::SaveManager::Instance.reset();
  engine::PreferenceStore::DeleteAll();
}

TEST_F(GameplayTest, BlinksStartOneToTwoSecondsAfterTheLastOneEnded) {
  Round({0, 0}, 1.0f);
  Player* hero = game::BuildHero({0, -2, 0});
  engine::GameObject::Create("Stepper")->AddComponent<Stepper>()->hero = hero;
  bool was = false;
  double lastEnd = 0;  // the start counts as the end of a blink
  int blinks = 0;
  // 720 frames cover 12 simulated seconds.
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    // Comparing with the previous frame's state catches the start of a blink once, however many
    // frames it lasts.
    if (hero->isBlinking && !was) {
      ++blinks;
      double gap = engine::Time::time - lastEnd;
      EXPECT_GE(gap, 1.0 - 1e-3) << "blink " << blinks;
      // Blinking is sampled once a frame, so the upper limit allows two frames of delay.
      EXPECT_LE(gap, 2.0 + 2.0 / 60) << "blink " << blinks;
      EXPECT_EQ(hero->skeletonAnimation->animationState().GetCurrent(1)->animationName(), "blink");
    }
    if (!hero->isBlinking && was) lastEnd = engine::Time::time;
    was = hero->isBlinking;
  }
  EXPECT_GE(blinks, 4);
  // The run may stop in the middle of a blink, so the expected animation on track 1 depends on the
  // state at that moment.
  EXPECT_EQ(hero->skeletonAnimation->animationState().GetCurrent(1)->animationName(),
            hero->isBlinking ? "blink" : "animation");
}
