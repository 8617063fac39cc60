/*
 * Checks how app resumes are counted as sessions per hour and per day. A pause stores its time,
 * and the next resume or launch compares it with the clock: a longer absence than the gap, 300 s
 * by default, starts a new session. The counts and the pause stamp outlive the engine loop, so a
 * test can simulate a restart by launching again.
 */
#include "game/ads/session_tracker.h"

#include <gtest/gtest.h>

#include "game/services/services_fixture.h"
#include "game/services/vesk_remote_settings.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::TimeSpan;

class SessionTrackerTest : public testing_support::ServicesTest {
 protected:
  // A launch: the tracker starts on the first frame.
  SessionTracker* Launch() {
    // The reset ends the previous run, while the stored counts and stamps remain for the new
    // tracker to pick up.
    engine::Loop::ResetForTests();
    auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
    auto* t = go->AddComponent<SessionTracker>();
    engine::Loop::Frame(1.0 / 60);
    return t;
  }
  // The app goes to the background for `away` and comes back (the engine's pause callbacks).
  void Background(TimeSpan away) {
    // The clock has to move between the two calls, because the time away is measured from the
    // pause.
    engine::Loop::SetPaused(true);
    clock_.Advance(away);
    engine::Loop::SetPaused(false);
  }
};

TEST_F(SessionTrackerTest, TheFirstStartAfterInstallIsNotCounted) {
  LogCapture log;
  auto* t = Launch();
  EXPECT_EQ(SessionTracker::instance.get(), t);
  EXPECT_EQ(t->GetSessionsToday(), 0);
  EXPECT_EQ(t->GetSessionPerHour(), 0);
  EXPECT_TRUE(log.Contains("[SessionTracker] Resume occurred, but within same session window."));
}

TEST_F(SessionTrackerTest, AResumeCountsOnlyAfterMoreThanTheGap) {
  auto* t = Launch();
  struct Case {
    int awaySeconds;
    int today;
  };
  // The cases build on each other. Exactly 300 s is still the same session, 301 s counts one, 120
  // s leaves it at one, and an hour makes two.
  for (Case c : {Case{299, 0}, Case{300, 0}, Case{301, 1}, Case{120, 1}, Case{3600, 2}}) {
    LogCapture log;
    Background(TimeSpan::FromSeconds(c.awaySeconds));
    EXPECT_EQ(t->GetSessionsToday(), c.today) << "after " << c.awaySeconds << " s away";
    if (c.awaySeconds > 300) {
      EXPECT_TRUE(log.ContainsFragment("[SessionTracker] New session started. Today: " + std::to_string(c.today)));
    }
  }
}

TEST_F(SessionTrackerTest, TheGapComesFromTheRemoteSettings) {
  VeskRemoteSettings::AutoLoad();
  WriteFile(VeskRemoteSettings::CacheFileName, R"({"session_gap": 30})");
  VeskRemoteSettings::Get()->LoadCachedSettings();
  // These are the steps of Launch without its reset, so the settings loaded above stay in place.
  // The 31 s away exceed the gap of 30 but not the default.
  auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
  auto* t = go->AddComponent<SessionTracker>();
  engine::Loop::Frame(1.0 / 60);
  Background(TimeSpan::FromSeconds(31));
  EXPECT_EQ(t->GetSessionsToday(), 1);
}

TEST_F(SessionTrackerTest, WindowsRestartAtTheFirstResumeAfterTheyExpire) {
  auto* t = Launch();
  Background(TimeSpan::FromMinutes(10));
  Background(TimeSpan::FromMinutes(10));
  EXPECT_EQ(t->GetSessionPerHour(), 2);
  EXPECT_EQ(t->GetSessionsToday(), 2);
  // The resumes fall 10, 20 and 70 minutes after launch. The third clears the hourly count and
  // then adds itself, giving 1, while the daily count goes on to 3.
  Background(TimeSpan::FromMinutes(50));  // an hour after the hourly window started
  EXPECT_EQ(t->GetSessionPerHour(), 1) << "the hourly count is cleared before counting";
  EXPECT_EQ(t->GetSessionsToday(), 3);
  // Now 24 h 10 min after launch, the daily window has run out too, and this resume is the first
  // of the new one.
  Background(TimeSpan::FromHours(23));
  EXPECT_EQ(t->GetSessionsToday(), 1);
}

TEST_F(SessionTrackerTest, CountsAndTheLastPauseSurviveARestart) {
  auto* t = Launch();
  Background(TimeSpan::FromMinutes(10));
  EXPECT_EQ(t->GetSessionsToday(), 1);
  engine::Loop::SetPaused(true);
  clock_.Advance(TimeSpan::FromMinutes(2));
  // No resume or quit callback comes first, so the pause itself must already have stored its
  // stamp.
  engine::Loop::ResetForTests();  // the process dies in the background
  t = Launch();
  EXPECT_EQ(t->GetSessionsToday(), 1) << "2 minutes away: the same session";
  engine::ObjectRegistry::BroadcastQuit();  // the desktop window closes without a pause
  clock_.Advance(TimeSpan::FromMinutes(6));
  t = Launch();
  EXPECT_EQ(t->GetSessionsToday(), 2);
}

// The pause and both windows were stamped "in the future": all count as long over.
TEST_F(SessionTrackerTest, AResumeAfterTheClockWentBackIsANewSessionInFreshWindows) {
  auto* t = Launch();
  Background(TimeSpan::FromMinutes(10));
  Background(TimeSpan::FromMinutes(10));
  ASSERT_EQ(t->GetSessionsToday(), 2);
  engine::Loop::SetPaused(true);
  // The time away comes out as minus three days, which a plain comparison with the gap would never
  // count as a new session.
  clock_.Advance(TimeSpan::FromDays(-3));
  engine::Loop::SetPaused(false);
  // Both old counts were 2, so 1 shows that the windows restarted before this session was added.
  EXPECT_EQ(t->GetSessionsToday(), 1);
  EXPECT_EQ(t->GetSessionPerHour(), 1);
  Background(TimeSpan::FromMinutes(2));
  EXPECT_EQ(t->GetSessionsToday(), 1) << "from the moved clock on, the gap applies as usual";
}

}  // namespace
}  // namespace game
