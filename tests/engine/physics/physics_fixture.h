// Fresh engine and physics state per test, frames of 1/60 s, and small builders.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "support/test_support.h"

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllForTests();
    engine::Physics2D::Install();
  }
  void TearDown() override { ResetAllForTests(); }
  // A static circle (no rigid body) of local radius `r` at `p`, scaled uniformly.
  static engine::CircleCollider2D* StaticCircle(const char* name, engine::Vector2 p, float r, float scale = 1.0f,
                                                engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform().set_localScale({scale, scale, 1});
    go->transform().set_position(p);
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->set_radius(r);
    return c;
  }
  // The hero's set-up: a kinematic body with a circle collider.
  static engine::Rigidbody2D* KinematicHero(engine::Vector2 p, float r = 0.25f) {
    auto* go = engine::GameObject::Create("Hero");
    go->tag = "Player";
    go->transform().set_position(p);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->set_bodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->set_radius(r);
    return rb;
  }
};
