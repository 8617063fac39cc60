// Fresh engine state per test, and a helper to run frames of a fixed length.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::ResetForTests(); }
  void TearDown() override {
    engine::Loop::ResetForTests();
    engine::SceneManager::Reset();
  }
  // Runs `n` frames of `dt` seconds of real time.
  static void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
  }
};
