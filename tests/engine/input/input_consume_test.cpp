/*
 * Checks that consumed input stays hidden from key, pointer and axis queries through its release,
 * and that a new press is seen again.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace engine {
namespace {

TEST(InputConsumeTest, ConsumedInputReadsAsReleasedUntilPressedAgain) {
  Input::Reset();
  Input::InjectKey(SDLK_SPACE, true);
  Input::InjectPointer({10, 10}, true);
  Input::Consume();
  EXPECT_FALSE(Input::GetKeyDown(SDLK_SPACE));
  EXPECT_FALSE(Input::GetKey(SDLK_SPACE));
  EXPECT_EQ(Input::GetAxisRaw("Fire1"), 0);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::anyKey());
  Input::EndFrame();
  // The release comes a frame after Consume, so the swallowing has to outlast EndFrame.
  Input::InjectKey(SDLK_SPACE, false);
  Input::InjectPointer({10, 10}, false);
  EXPECT_FALSE(Input::GetKeyUp(SDLK_SPACE)) << "the release of a swallowed press is swallowed too";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Input::InjectKey(SDLK_SPACE, true);
  EXPECT_TRUE(Input::GetKeyDown(SDLK_SPACE));
  Input::Reset();
}

}  // namespace
}  // namespace engine
