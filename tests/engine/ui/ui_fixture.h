// Fresh engine, tween and input state per test, a headless 540x960 window for the tests that
// draw, frames of a fixed length, and pointer helpers in UI coordinates (origin bottom left).
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "support/test_support.h"

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!engine::Window::isOpen()) engine::Window::Open({.headless = true});
  }
  void SetUp() override {
    ResetAllForTests();
    engine::Input::Install();
    engine::Tweens::Install();
  }
  void TearDown() override { ResetAllForTests(); }
  // Presses at a UI point (pixels, origin bottom left) for one frame, releases on the next.
  static void Tap(engine::Vector2 uiPoint) {
    ::Tap(uiPoint.x, static_cast<float>(engine::Window::height()) - uiPoint.y);
  }
};
