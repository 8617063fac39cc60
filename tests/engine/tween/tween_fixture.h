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
#include "support/test_support.h"

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllForTests();
    engine::Tweens::Install();
  }
  void TearDown() override { ResetAllForTests(); }
  // Appends "<what>@<frame>" to the log.
  std::function<void()> Mark(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(engine::Time::frameCount)); };
  }
  std::vector<std::string> log;
};
