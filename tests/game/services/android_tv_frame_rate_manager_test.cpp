/*
 * Tests the guard that measures frame times on an Android TV and lowers the target from 60 to 30
 * FPS when too many frames in one window of 60 are slow. Launch() picks a device profile and puts
 * a new guard on a new object; Frame() steps the engine and then calls the guard, as its owner
 * would. A lowered rate is remembered in the preferences, which outlast a second Launch() within a
 * test, so the next start can be checked too.
 */
#include "game/services/android_tv_frame_rate_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/services/services_fixture.h"
#include "sdk/android/java_bridge.h"

namespace game {
namespace {

using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;

// One value on each side of the 0.02 s limit: a frame of 16.7 ms is fast, one of 25 ms is slow.
constexpr double kFast = 1.0 / 60;  // 16.7 ms
constexpr double kSlow = 0.025;

class TvGuardTest : public testing_support::ServicesTest {
 protected:
  // A launch: the guard starts on the first frame, as it does on the facade's object.
  AndroidTVFrameRateManager* Launch(const char* profile) {
    // Restarts the frame count, so windows line up with frames 1 to 60, 61 to 120 and so on after
    // each launch.
    engine::Loop::ResetForTests();
    sdk::android::SetProfile(*sdk::android::ProfileNamed(profile));
    auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
    guard_ = go->AddComponent<AndroidTVFrameRateManager>();
    return guard_;
  }

  // One frame of `dt` real seconds, with the facade's per-frame call.
  void Frame(double dt) {
    // The engine's frame must come first: it sets the frame count and frame time that the guard
    // then reads.
    engine::Loop::Frame(dt);
    guard_->OnUpdate();
  }

  // Runs frames up to and including frame `last`, making `slowPerWindow` of every 60 slow.
  void RunWindows(int last, int slowPerWindow) {
    while (engine::Time::frameCount < last) {
      // The slow frames go first in each window: with 10 per window, frames 1 to 10 are slow and
      // 11 to 60 fast, then 61 to 70 are slow again.
      int inWindow = static_cast<int>(engine::Time::frameCount % 60);  // 0..59 for the next frame
      Frame(inWindow < slowPerWindow ? kSlow : kFast);
    }
  }

  AndroidTVFrameRateManager* guard_ = nullptr;
};

TEST_F(TvGuardTest, TenSlowFramesInAWindowDropATvTo30AndTheNextLaunchStartsThere) {
  LogCapture log;
  Launch("tv");
  // Neither 60 nor 30, so the 60 seen below must have been set by the guard.
  Application::targetFrameRate = 45;
  // The ten slow frames are long past by frame 59, yet the decision falls at frame 60, when the
  // window closes.
  RunWindows(59, 10);
  EXPECT_EQ(Application::targetFrameRate, 60) << "measuring at 60 until the window closes";
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Android TV detectado, iniciando FPS Manager."));
  RunWindows(60, 10);
  EXPECT_EQ(Application::targetFrameRate, 30);
  EXPECT_TRUE(guard_->frameRateReduced);
  EXPECT_FALSE(guard_->needsCheck);
  EXPECT_EQ(PreferenceStore::GetInt("TV_LowPerformance", 0), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "Dispositivo Android TV no puede sostener 60 FPS. Bajando a 30 FPS y guardando estado."));

  log.Clear();
  Launch("tv");
  Frame(kFast);
  EXPECT_EQ(Application::targetFrameRate, 30);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "TV previamente detectada como lenta. Iniciando directo a 30 FPS."));
  EXPECT_FALSE(guard_->needsCheck);
  // Three more windows and most of a first, all slow, must leave the counter untouched.
  RunWindows(240, 60);
  EXPECT_EQ(guard_->slowFrames, 0) << "no measuring once decided";
}

TEST_F(TvGuardTest, NineSlowFramesPerWindowKeepA60TargetAndKeepMeasuring) {
  Launch("tv");
  // Ten windows of nine make 90 slow frames in all, which shows that the count doesn't carry over
  // from one window to the next.
  RunWindows(600, 9);
  EXPECT_EQ(Application::targetFrameRate, 60);
  EXPECT_TRUE(guard_->needsCheck);
  EXPECT_FALSE(PreferenceStore::HasKey("TV_LowPerformance"));
}

TEST_F(TvGuardTest, SlowFramesCountPerWindowAndAFrameOfExactlyTheThresholdIsNotSlow) {
  Launch("tv");
  // 9 slow frames at the end of one window and 9 at the start of the next: never 10 in one.
  while (engine::Time::frameCount < 120) {
    int64_t next = engine::Time::frameCount + 1;
    // Frames 52 to 60 and 61 to 69 are slow: 18 in a row, but split 9 and 9 by the window's edge.
    bool slow = (next > 51 && next <= 60) || (next > 60 && next <= 69);
    Frame(slow ? kSlow : kFast);
  }
  EXPECT_EQ(Application::targetFrameRate, 60);
  while (engine::Time::frameCount < 180) Frame(0.02);
  EXPECT_EQ(guard_->slowFrames, 0);
  EXPECT_EQ(Application::targetFrameRate, 60) << "0.02 s frames are not slow";
}

TEST_F(TvGuardTest, APhoneStaysAt60AndTheGuardDoesNothing) {
  LogCapture log;
  Launch("phone");
  // All 120 frames are slow, so it is the device type that keeps the rate at 60.
  RunWindows(120, 60);
  EXPECT_EQ(Application::targetFrameRate, 60);
  EXPECT_FALSE(guard_->isAndroidTV);
  EXPECT_EQ(guard_->slowFrames, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "No es Android TV, FPS dinámico no aplicado."));
}

TEST_F(TvGuardTest, AJavaErrorAtStartUpLeavesTheFrameRateAlone) {
  LogCapture log;
  Launch("editor");  // no Java VM at all
  // Set after the launch but before the first frame, where the guard starts; the value must
  // survive the failed start and two slow windows.
  Application::targetFrameRate = 45;
  RunWindows(120, 60);
  EXPECT_EQ(Application::targetFrameRate, 45);
  EXPECT_TRUE(log.ContainsFragment("AndroidTVFrameRateManager start-up"));
  EXPECT_FALSE(PreferenceStore::HasKey("TV_LowPerformance"));
}

TEST_F(TvGuardTest, ASlowFrameIsRealTimeEvenWhenTheTimeScaleIsZero) {
  Launch("tv");
  // With scaled time every frame would last 0 s and none would count as slow.
  engine::Time::timeScale = 0.0f;
  RunWindows(60, 10);
  EXPECT_EQ(Application::targetFrameRate, 30);
}

}  // namespace
}  // namespace game
