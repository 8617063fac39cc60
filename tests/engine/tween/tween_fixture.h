// Fresh engine and tween state per test, frames of a fixed length, and a recorder of callbacks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::ResetForTests();
    engine::Tweens::Install();
    engine::Tweens::ResetForTests();
  }
  void TearDown() override {
    engine::Tweens::ResetForTests();
    engine::Loop::ResetForTests();
  }
  // Runs `n` frames of `dt` seconds of real time.
  static void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
  }
  // Appends "<what>@<frame>" to the log.
  std::function<void()> Mark(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(engine::Time::frameCount)); };
  }
  std::vector<std::string> log;
};
