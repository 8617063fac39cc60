#include <gtest/gtest.h>

#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

using namespace engine;

TEST(InputScriptTest, ReplaysEventsOnTheirFrames) {
  Loop::ResetForTests();
  Input::Reset();
  Input::Install();
  ASSERT_TRUE(Input::LoadScriptText("# comment\n2 key_down Space\n4 key_up Space\n5 tap 100 200\nbad line\n"));
  bool fireSeen[8] = {};
  bool downSeen[8] = {};
  bool clickSeen[8] = {};
  for (int f = 1; f <= 7; ++f) {
    // The loop runs the script at the start of the frame; read the state as Update would.
    Loop::hooks().beginFrame.front()();
    fireSeen[f] = Input::GetAxisRaw("Fire1") > 0;
    downSeen[f] = Input::GetButtonDown("Fire1");
    clickSeen[f] = Input::GetMouseButtonDown(0);
    Input::EndFrame();
    ++Time::frameCount;
  }
  // frameCount starts at 0 here, so script frame N is read on loop iteration N + 1.
  EXPECT_FALSE(fireSeen[2]);
  EXPECT_TRUE(fireSeen[3] && fireSeen[4]);
  EXPECT_TRUE(downSeen[3]);
  EXPECT_FALSE(downSeen[4]) << "button-down lasts one frame";
  EXPECT_FALSE(fireSeen[5]);
  EXPECT_TRUE(clickSeen[6]);
  EXPECT_FALSE(clickSeen[7]);
  Input::Reset();
}
