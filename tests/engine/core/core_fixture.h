// Fresh engine state per test; Frames() runs frames of a fixed length.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "support/test_support.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override { ResetAllForTests(); }
};
