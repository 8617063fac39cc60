// Fresh engine and physics state per test, with frames of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics2d.h"

class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::ResetForTests();
    engine::Physics2D::Install();
    engine::Physics2D::ResetForTests();
  }
  void TearDown() override {
    engine::Loop::ResetForTests();
    engine::Physics2D::ResetForTests();
    engine::SceneManager::Reset();
  }
  static void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
  }
};
