#include "sdk/admediation/mediation.h"

#include <cctype>
#include <map>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "sdk/admediation/event_queue.h"
#include "sdk/admediation/house_ad_overlay.h"
#include "sdk/android/advertising_id.h"

namespace sdk::admediation {
namespace {

constexpr size_t kAppKeyLength = 9;  // lower-case hexadecimal

struct State {
  bool installed = false;
  SimulationDef sim;
  InitState init = InitState::NotStarted;
  int initAttempt = 0;  // a reset drops the answer of an earlier attempt
  std::optional<bool> consent;
  std::map<std::string, std::string> metaData;
  bool trackNetwork = false;
  std::string appKey, userId;
};

State& S() {
  static State s;
  return s;
}

bool ValidAppKey(const std::string& key) {
  if (key.size() != kAppKeyLength) return false;
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

void Log(const std::string& line) { engine::Debug::Log("[AdMediation] " + line); }

}  // namespace

void Mediation::Install() {
  auto& s = S();
  if (engine::CommandLine::Has("--ads-fail") && !s.sim.failLoads) {
    s.sim.failLoads = true;
    Log("--ads-fail: every ad load fails.");
  }
  if (engine::CommandLine::Has("--ads-init-fail") && !s.sim.failInit) {
    s.sim.failInit = true;
    Log("--ads-init-fail: the SDK's initialisation fails.");
  }
  if (s.installed) return;
  s.installed = true;
  HouseAdOverlay::Install();
  engine::Loop::hooks().beginFrame.push_back([] {
    HouseAdOverlay::Update();
    EventQueue::Drain();
  });
}

void Mediation::Configure(const SimulationDef& def) { S().sim = def; }

const SimulationDef& Mediation::simulation() { return S().sim; }

void Mediation::SetConsent(bool consent) {
  S().consent = consent;
  Log(std::string("consent ") + (consent ? "true" : "false"));
}

void Mediation::SetMetaData(const std::string& key, const std::string& value) {
  S().metaData[key] = value;
  Log("metadata " + key + " = " + value);
}

void Mediation::SetTrackNetworkState(bool track) {
  S().trackNetwork = track;
  Log(std::string("network-state tracking ") + (track ? "on" : "off"));
}

std::string Mediation::GetAdvertiserId() { return sdk::android::AdvertisingId::Get(); }

void Mediation::Initialize(const std::string& appKey, const std::string& userId) {
  auto& s = S();
  if (s.init == InitState::Pending || s.init == InitState::Succeeded) {
    Log("Initialize ignored: the SDK is already " +
        std::string(s.init == InitState::Pending ? "initialising." : "initialised."));
    return;
  }
  s.init = InitState::Pending;
  s.appKey = appKey;
  s.userId = userId;
  const int attempt = ++s.initAttempt;
  AdError error;
  if (!ValidAppKey(appKey)) error = {AdErrorCodes::kInitFailure, "Invalid app key \"" + appKey + "\""};
  else if (s.sim.failInit) error = {AdErrorCodes::kInitFailure, "Init failure of the mediation"};
  Log("initialising with app key " + appKey + ", user id " + (userId.empty() ? "<none>" : userId));
  EventQueue::Enqueue(s.sim.initSeconds, [attempt, error] {
    auto& st = S();
    if (st.initAttempt != attempt || st.init != InitState::Pending) return;
    if (error.code != 0) {
      st.init = InitState::Failed;
      engine::Debug::LogWarning("[AdMediation] init failed (" + std::to_string(error.code) + "): " + error.message);
      OnInitFailed.Invoke(error);
    } else {
      st.init = InitState::Succeeded;
      Log("init success");
      OnInitSuccess.Invoke();
    }
  });
}

InitState Mediation::initState() { return S().init; }
std::optional<bool> Mediation::consent() { return S().consent; }

std::optional<std::string> Mediation::metaData(const std::string& key) {
  auto it = S().metaData.find(key);
  if (it == S().metaData.end()) return std::nullopt;
  return it->second;
}

bool Mediation::trackNetworkState() { return S().trackNetwork; }
const std::string& Mediation::appKey() { return S().appKey; }
const std::string& Mediation::userId() { return S().userId; }

void Mediation::ResetForTests() {
  auto& s = S();
  bool installed = s.installed;
  int attempt = s.initAttempt;
  s = State{};
  s.installed = installed;
  s.initAttempt = attempt;
  OnInitSuccess = {};
  OnInitFailed = {};
  EventQueue::Clear();
  HouseAdOverlay::ResetForTests();
}

}  // namespace sdk::admediation
