/*
 * Feeds script text to Input and steps its frames by hand, calling only the first begin-frame hook
 * where the loop would run a whole frame. State is read between that hook and EndFrame, because
 * EndFrame ends the one-frame presses. Input::Install precedes the stepping, as front() needs a
 * registered hook.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

using namespace engine;

TEST(InputScriptTest, ReplaysEventsOnTheirFrames) {
  Loop::ResetForTests();
  Input::Reset();
  Input::Install();
  // The last line is malformed, yet loading still succeeds and the good lines replay.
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

TEST(InputScriptTest, ButtonsPointerHoldsAndBadLinesAsWritten) {
  Loop::ResetForTests();
  Input::Reset();
  Input::Install();
  LogCapture log;
  ASSERT_TRUE(Input::LoadScriptText(
      "1 button_down a\n2 button_up a\n3 press 100 200\n5 release 100 200\n"
      "6 jump\n7 tap 5\n8 key_down NoSuchKey\n9 button_down z\n10\n \t\n# note\njump 5\n"
      "99999999999999999999 tap 1 2\n"));
  EXPECT_TRUE(log.Contains("Input script line 6 needs x and y."));
  EXPECT_TRUE(log.Contains("Input script line 9 has no action."));
  EXPECT_FALSE(log.ContainsFragment("line 10 ") || log.ContainsFragment("line 11 ")) << "blank and comment lines";
  EXPECT_TRUE(log.Contains("Input script line 12 does not start with a frame number."));
  EXPECT_TRUE(log.Contains("Input script line 13 does not start with a frame number."));
  struct Seen {
    bool fire, pointer;
  };
  Seen seen[11] = {};
  for (int f = 0; f <= 10; ++f) {
    // Setting the counter directly makes f the script frame itself, without the offset of one in
    // the test above.
    Time::frameCount = f;
    Loop::hooks().beginFrame.front()();
    seen[f] = {Input::GetAxisRaw("Fire1") > 0, Input::GetMouseButton(0)};
    Input::EndFrame();
  }
  EXPECT_TRUE(seen[1].fire) << "the controller's south button fires";
  EXPECT_FALSE(seen[2].fire);
  EXPECT_TRUE(seen[3].pointer && seen[4].pointer) << "a press holds until its release";
  EXPECT_FALSE(seen[5].pointer);
  EXPECT_EQ(Input::mousePosition().x, 100);
  // Script y counts down from the top, so 200 reads as 760.
  EXPECT_EQ(Input::mousePosition().y, 960 - 200) << "window pixels, y up";
  EXPECT_TRUE(log.Contains("Input script: unknown action 'jump'."));
  EXPECT_TRUE(log.Contains("Input script: unknown key 'NoSuchKey'."));
  EXPECT_TRUE(log.Contains("Input script: unknown controller button 'z'."));
  Input::Reset();
}
