/*
 * Exercises a connectivity monitor that samples on a timer instead of answering live. The tests
 * put a monitor on a game object, finish a real request so that the reachability takes its
 * outcome, and then step frames until the next sample is due. The order matters: a request that
 * ends after a sample stays invisible to IsOnline until the following one, although
 * IsInternetAvailable shows it at once.
 */
#include "game/ads/network_monitor.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/services/services_fixture.h"

namespace game {
namespace {

class NetworkMonitorTest : public testing_support::ServicesTest {
 protected:
  NetworkMonitor* Create() {
    auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
    monitor_ = go->AddComponent<NetworkMonitor>();
    return monitor_;
  }
  // Frames of 0.1 s, each with the facade's per-frame call.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) {
      ::Frames(1, dt);
      monitor_->OnUpdate();
    }
  }
  // Runs a request to completion so that the reachability reflects it.
  static void Request(const std::string& url) {
    auto r = engine::HttpClient::Get(url);
    RunUntil([r] { return r->isDone(); });
  }
  NetworkMonitor* monitor_ = nullptr;
};

TEST_F(NetworkMonitorTest, OfflineUntilTheFirstSampleAfterTenSecondsOfGameTime) {
  testing_support::LocalServer server;
  server.Serve("/ok", "{}");
  Request(server.Url() + "/ok");
  Create();
  EXPECT_EQ(NetworkMonitor::Instance(), monitor_);
  Frames(99);  // 9.9 s
  EXPECT_FALSE(monitor_->IsOnline());
  engine::Time::timeScale = 0.0f;
  Frames(200);
  EXPECT_FALSE(monitor_->IsOnline()) << "paused game time does not advance the sampling";
  engine::Time::timeScale = 1.0f;
  // Game time goes from 9.9 s to 10.1 s, so the check does not depend on a sum of 0.1 steps
  // reaching exactly 10.
  Frames(2);
  EXPECT_TRUE(monitor_->IsOnline());
}

TEST_F(NetworkMonitorTest, TheSampleFollowsTheLastRequestOutcome) {
  Create();
  Request(testing_support::kDeadHost);
  EXPECT_FALSE(NetworkMonitor::IsInternetAvailable());
  Frames(101);
  EXPECT_FALSE(monitor_->IsOnline());
  testing_support::LocalServer server;
  server.Serve("/ok", "{}");
  Request(server.Url() + "/ok");
  EXPECT_TRUE(NetworkMonitor::IsInternetAvailable()) << "sampled at once";
  EXPECT_FALSE(monitor_->IsOnline()) << "the monitor waits for its next sample";
  Frames(101);
  EXPECT_TRUE(monitor_->IsOnline());
}

TEST_F(NetworkMonitorTest, ASecondMonitorDestroysItself) {
  auto* first = Create();
  auto* go = engine::GameObject::Create("Other", static_cast<engine::GameObject*>(nullptr));
  go->AddComponent<NetworkMonitor>();
  // One frame is enough for the duplicate to remove its whole game object, not only its component,
  // while Instance keeps pointing at the first monitor.
  engine::Loop::Frame(0.1);
  EXPECT_EQ(NetworkMonitor::Instance(), first);
  EXPECT_EQ(engine::GameObject::Find("Other"), nullptr);
}

}  // namespace
}  // namespace game
