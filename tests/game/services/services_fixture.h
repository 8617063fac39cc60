// What the services and ads tests share: a local HTTP server on 127.0.0.1 whose answers a test
// sets per path, a fresh data directory and preference store, a fake UTC clock, and a frame
// driver that polls HTTP the way the loop does.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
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
#include "support/test_support.h"

namespace game::testing_support {

// A server that answers GET <path> with what the test set (404 for anything else).
class LocalServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  LocalServer() {
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu_);
      ++hits_[req.path];
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the listen loop runs is lost and the join would hang: wait for it.
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  void Serve(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mu_);
    answers_[path] = Answer{status, std::move(body)};
  }
  void Clear() {
    std::lock_guard lock(mu_);
    answers_.clear();
    hits_.clear();
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mu_);
    return hits_[path];
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
};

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
