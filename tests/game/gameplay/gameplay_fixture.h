// Fresh engine and physics state per test, 1/60 s frames, and the hero and camera built as the
// game scene builds them (without the controller a stepper runs the hero's per-frame step).
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "game/gameplay/player.h"
#include "support/test_support.h"

class GameplayTest : public ::testing::Test {
 public:
  static constexpr int kPlanetsLayer = 8;

  // Runs the hero's per-frame step every frame, as the controller does.
  class Stepper : public engine::Component {
   public:
    game::Player* hero = nullptr;
    void Update() override { hero->OnUpdate(); }
  };

  void SetUp() override {
    ResetAllForTests();
    engine::Physics2D::Install();
    engine::LayerMask::SetLayerName(kPlanetsLayer, "Planets");
  }
  void TearDown() override { ResetAllForTests(); }
  // Runs frames until `done` holds (at most `limit`); true when it did.
  template <class F>
  static bool FramesUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // A round body (no rigid body) of local radius `r` and uniform scale `s` on the planets layer.
  static engine::CircleCollider2D* Round(engine::Vector2 p, float s, float r = 0.6f) {
    auto* go = engine::GameObject::Create("Round");
    go->layer = kPlanetsLayer;
    go->transform().set_localScale({s, s, 1});
    go->transform().set_position(p);
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->set_radius(r);
    return c;
  }
  // The hero at `p`, flying up: kinematic body, collider reaching a little below the feet, guide.
  // `stepped`: a stepper runs its per-frame step (false when a controller does).
  static game::Player* Hero(engine::Vector2 p, bool stepped = true) {
    auto* go = engine::GameObject::Create("Player");
    go->tag = "Player";
    go->transform().set_position(p);
    go->AddComponent<engine::Rigidbody2D>()->set_bodyType(engine::RigidbodyType2D::Kinematic);
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->set_radius(0.2f);
    c->set_offset({0, 0.16f});
    auto* hero = go->AddComponent<game::Player>();
    hero->lineRenderer = go->AddComponent<engine::LineRenderer>();
    hero->planetsLayerMask = 1 << kPlanetsLayer;
    if (stepped) engine::GameObject::Create("Stepper")->AddComponent<Stepper>()->hero = hero;
    return hero;
  }
};
