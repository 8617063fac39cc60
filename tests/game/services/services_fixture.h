// What the services and ads tests share: the local HTTP server of tests/support, a fresh data
// directory and preference store, a fake UTC clock, and a frame driver that polls HTTP the way
// the loop does.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/routine.h"
#include "engine/platform/app_info.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/http_client.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/utc_clock.h"
#include "game/services/game_config.h"
#include "sdk/android/device_profile.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace game::testing_support {

using ::LocalServer;

// An address where nothing listens: requests fail at once with "connection refused".
inline const char* kDeadHost = "http://127.0.0.1:1";

// Fresh state for every test: engine objects and routines, data directory, preferences,
// command-line hosts, phone profile, shipped-build flags, a fake clock on a Wednesday.
class ServicesTest : public ::testing::Test {
 protected:
  static inline const engine::DateTime kWednesday = engine::DateTime::FromParts(2026, 12, 23, 10, 0, 0);

  void SetUp() override {
    ResetAllForTests();
    ASSERT_TRUE(engine::DataDir::Set(dataDir_.path()));
    engine::AppInfo::SetDevelopmentBuild(false);
  }

  void TearDown() override { ResetAllForTests(); }

  // Points both hosts at `host` (the remote-config host and the geolocation host).
  static void UseHosts(const std::string& host) {
    engine::CommandLine::Set("--remote-host", host);
    engine::CommandLine::Set("--geo-host", host);
    GameConfig::RebuildForTests();
  }

  // Runs frames of `dt` (polling HTTP first, as the loop does) until `done` or `maxSeconds` of
  // wall time. Returns whether `done` became true.
  static bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5.0, double dt = 1.0 / 60.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::HttpClient::Poll();
      engine::Loop::Frame(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Runs at least one frame, then frames until no routine is left (a start-up flow has ended).
  static bool RunUntilIdle(double maxSeconds = 5.0) {
    engine::HttpClient::Poll();
    engine::Loop::Frame(1.0 / 60.0);
    return RunUntil([] { return engine::Routines::Count() == 0; }, maxSeconds);
  }

  std::string File(const std::string& name) const { return dataDir_.File(name); }
  void WriteFile(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(engine::WriteFileAtomic(File(name), text));
  }
  std::string ReadText(const std::string& name) const { return engine::ReadFile(File(name), 8 << 20).value_or("<none>"); }

  engine::FakeClock clock_{kWednesday};
  TempDir dataDir_{"services"};
};

// Texts a download or a cache file may hold that must never be trusted.
inline std::string DeepNesting(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
inline std::string HugeText() { return "{\"k\":\"" + std::string((1 << 20) + 1000, 'x') + "\"}"; }

}  // namespace game::testing_support
