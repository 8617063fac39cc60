// The ad pacing seen from outside: the ads-flow dev scene driven by arrows and Enter, the UTC
// clock started by --clock and moved by the script, the handlers' lines read from the log.
#include <gtest/gtest.h>

#include <vector>

#include "run_game.h"

namespace {

// Builds an input script: key presses (down, then up a frame later) and clock jumps by frame.
class Script {
 public:
  Script& Key(int frame, const char* key) {
    text_ += std::to_string(frame) + " key_down " + key + "\n" + std::to_string(frame + 1) + " key_up " + key + "\n";
    return *this;
  }
  Script& Enter(int frame) { return Key(frame, "Return"); }
  Script& Clock(int frame, int seconds) {
    text_ += std::to_string(frame) + " clock " + (seconds >= 0 ? "+" : "") + std::to_string(seconds) + "\n";
    return *this;
  }
  std::string Write(const std::string& dir, const std::string& name) const {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text_;
    return path;
  }

 private:
  std::string text_;
};

// The scene's buttons from the top: request and show a screen ad, request and watch a rewarded
// ad, show and hide the banner. The first one is selected when the scene opens.
const std::string kFlow = "--headless --verbose --scene ads-flow --clock 2026-12-23T10:00:00Z ";

GameRun RunFlow(const std::string& dir, const Script& script, int frames, const std::string& extra = "") {
  return RunGame(kFlow + "--frames " + std::to_string(frames) + " --input '" + script.Write(dir, "input.txt") + "' " +
                     extra,
                 dir);
}

// The lines of `log` in order, each found after the previous one.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = log.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing, or out of order: \"" << line << "\"\n" << log;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(AdsFlowRun, FirstAdDelayCooldownHourlyCapAndItsResetAndASecondProcessKeepsTheCooldown) {
  const std::string dir = FreshDir("adsflow");
  Script s;
  s.Enter(60)                                      // the first attempt starts the 2-minute delay
      .Clock(70, 119).Enter(80)                    // still refused
      .Clock(90, 2).Enter(100)                     // allowed: loads
      .Key(200, "Down").Enter(210)                 // shown
      .Key(260, "Escape")                          // closed by the player
      .Key(280, "Up").Enter(290)                   // refused: the cooldown after a displayed one
      .Clock(300, 121).Enter(310)                  // allowed
      .Key(400, "Down").Enter(410).Key(460, "Escape").Key(480, "Up")
      .Clock(490, 121).Enter(500)                  // a third one in the hour: the cap
      .Clock(510, 3600).Enter(520);                // the hourly window has reset
  GameRun run = RunFlow(dir, s, 600);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  EXPECT_TRUE(InOrder(log, {"Time remaining until next ad allowed: 02m : 00s",
                            "Time remaining until next ad allowed: 00m : 00s",
                            "Attempting to load interstitial ad...",
                            "[AdMediation] showing interstitial",
                            "Time remaining until next ad allowed: 01m : 58s",
                            "Attempting to load interstitial ad...",
                            "[AdMediation] showing interstitial",
                            "Android Toast Msg: Max hourly screen ads reached.",
                            "Max interstitials reached.",
                            "[interstitial_hour_reset] Reset occurred!",
                            "Attempting to load interstitial ad..."}));

  // The next launch on the same data directory, a minute after the second interstitial.
  Script next;
  next.Enter(60).Clock(70, 60).Enter(80);
  GameRun again = RunGame(std::string("--headless --verbose --scene ads-flow --clock 2026-12-23T10:05:10Z --frames 120 ") +
                              "--input '" + next.Write(dir, "next.txt") + "'",
                          dir);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const std::string second = again.LogFile().substr(log.size());
  EXPECT_TRUE(InOrder(second, {"Time remaining until next ad allowed: 00m : 57s", "Attempting to load interstitial ad..."}));
  EXPECT_EQ(second.find("First"), std::string::npos) << "no second first-ad delay";
}

TEST(AdsFlowRun, ARewardedAdRunsItsContinuationOnceAndStartsTheRewardCooldown) {
  const std::string dir = FreshDir("adsflow-reward");
  Script s;
  s.Key(40, "Down").Key(50, "Down").Enter(60)  // request a rewarded ad
      .Key(130, "Down").Enter(140)             // watch it: a 5 s countdown
      .Enter(480)                              // closed after the reward
      .Enter(500)                              // nothing left to watch
      .Key(520, "Up").Enter(530);              // the next request waits for the cooldown
  GameRun run = RunFlow(dir, s, 560);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  EXPECT_TRUE(InOrder(log, {"Trying to load reward ad.", "[AdMediation] showing rewarded", "NEW Reward Claim callback",
                            "ads-flow: reward continuation ran (1)", "Reward OnAdClosed",
                            "No rewards loaded. Load a new reward",
                            "[Ad] Skipping reward — wait 01m:58s before showing another.",
                            "Reward recently active, wait before requesting again."}));
  EXPECT_EQ(Count(log, "ads-flow: reward continuation ran"), 1);
}

TEST(AdsFlowRun, FailedLoadsBackOff60120240And300Seconds) {
  const std::string dir = FreshDir("adsflow-fail");
  Script s;
  s.Enter(60).Clock(70, 121).Enter(80).Clock(160, 61).Enter(170).Clock(250, 121).Enter(260).Clock(340, 241).Enter(350);
  GameRun run = RunFlow(dir, s, 440, "--ads-fail");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(InOrder(run.LogFile(), {"Ad Load Failed (1): Show Fail: No ads to show.",
                                      "Next retry in 60s (Exponential backoff)", "Next retry in 120s (Exponential backoff)",
                                      "Next retry in 240s (Exponential backoff)",
                                      "Next retry in 300s (Exponential backoff)"}));
}

TEST(AdsFlowRun, WhenTheSdkFailsToStartNoAdIsRequested) {
  const std::string dir = FreshDir("adsflow-initfail");
  Script s;
  s.Enter(60).Key(70, "Down").Key(80, "Down").Enter(90);
  GameRun run = RunFlow(dir, s, 120, "--ads-init-fail");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = run.LogFile();
  EXPECT_TRUE(InOrder(log, {"[AdMediation] init failed (508)", "Ad initialization failed. Cannot cache interstitial.",
                            "Ad Initialization fail, cannot cache reward Ad."}));
  EXPECT_EQ(log.find("[AdMediation] loading"), std::string::npos);
}

}  // namespace
