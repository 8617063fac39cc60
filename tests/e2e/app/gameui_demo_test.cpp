// The in-game screens through the binary: keys open the save-me offer, arrows move the selection
// between its buttons and Enter presses them, and the countdown ends in game over.
#include <gtest/gtest.h>

#include <fstream>

#include "run_game.h"

TEST(GameUIDemoTest, ArrowsAndEnterReachTheOfferButtonsAndTheCountdownEndsInGameOver) {
  std::string dir = FreshDir("gameui");
  std::string script = dir + "/keys.txt";
  std::ofstream(script) << "20 key_down 2\n21 key_up 2\n"          // the save-me offer
                           "60 key_down left\n61 key_up left\n"    // from the ad button to the pay button
                           "70 key_down return\n71 key_up return\n"
                           "80 key_down right\n81 key_up right\n"
                           "90 key_down return\n91 key_up return\n";
  GameRun run = RunGame("--headless --scene gameui-demo --frames 360 --input '" + script + "' --screenshot '" + dir +
                            "/end.png'",
                        dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log = run.LogFile();
  size_t pay = log.find("Toast (long, 16 characters): Need more fishes");
  size_t ad = log.find("Toast (long, 28 characters): No Ads Available. Try later.");
  EXPECT_NE(pay, std::string::npos) << log;
  EXPECT_NE(ad, std::string::npos) << log;
  EXPECT_LT(pay, ad) << "pay first (left), then the ad (right)";
  // 42 beats the empty record's best: the count-up, with the new best stored.
  EXPECT_NE(log.find("New high score saved: 42"), std::string::npos) << log;
  EXPECT_EQ(ReadPng(dir + "/end.png").width, 540);
}
