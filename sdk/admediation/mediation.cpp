/*
 * Keeps the mediation SDK's settings and start-up state in one process-wide State and simulates
 * the answers an ad network would give. Install copies the command-line switches into the
 * simulation settings and hooks the overlay and the event queue into the frame loop. Initialize
 * settles its outcome at once but delivers it through EventQueue, which that hook drains at the
 * start of a frame. DrawLoadFailure decides the fate of one load, moving a seeded sequence on by a
 * step when a failure rate is set.
 */
#include "sdk/admediation/mediation.h"

#include <cctype>
#include <cmath>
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
  uint32_t failState = 0;  // draws of loadFailRate; 0: not seeded yet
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

// isxdigit also accepts A to F, so capitals are turned away separately: "85460dcd5" passes,
// "85460DCD5" does not. The casts keep a negative char away from the ctype functions, where it
// would be undefined behaviour.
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
  if (engine::CommandLine::Has("--ads-fail-rate")) {
    const double p = engine::CommandLine::Number("--ads-fail-rate", 0);
    const auto seed = static_cast<uint32_t>(engine::CommandLine::Integer("--seed", 1));
    // Calling Install again with the same rate and seed leaves failState alone, so the sequence
    // carries on where it was; a change of either restarts it.
    if (p != s.sim.loadFailRate || seed != s.sim.failSeed) {
      s.sim.loadFailRate = p;
      s.sim.failSeed = seed;
      s.failState = 0;
      Log("--ads-fail-rate: " + std::to_string(static_cast<int>(std::lround(p * 100))) + " % of ad loads fail.");
    }
  }
  if (engine::CommandLine::Has("--ads-init-fail") && !s.sim.failInit) {
    s.sim.failInit = true;
    Log("--ads-init-fail: the SDK's initialisation fails.");
  }
  // The flags above are read on each call, but the layer and the hook go in once: a second hook
  // would update the overlay and drain the queue twice a frame.
  if (s.installed) return;
  s.installed = true;
  HouseAdOverlay::Install();
  engine::Loop::hooks().beginFrame.push_back([] {
    // Update comes before Drain, so an ad opened by a queued event gets its first countdown step
    // and input on the next frame.
    HouseAdOverlay::Update();
    EventQueue::Drain();
  });
}

// Overwrites what the flags had set, until Install reads them again. Zeroing failState makes the
// next draw start from the new seed.
void Mediation::Configure(const SimulationDef& def) {
  S().sim = def;
  S().failState = 0;
}

bool Mediation::DrawLoadFailure() {
  auto& s = S();
  if (s.sim.failLoads) return true;
  if (s.sim.loadFailRate <= 0) return false;
  if (s.failState == 0) {
    // Its own sequence, so the game's random draws stay as they were without the flag.
    s.failState = s.sim.failSeed * 2246822519u + 0x85EBCA6Bu;
    // Zero must not stay: the shifts below map zero to zero, so each draw would be 0 and any
    // positive rate would fail every load. From a non-zero state xorshift never reaches zero, so
    // the seeding happens once per sequence.
    if (s.failState == 0) s.failState = 1;
  }
  // xorshift32
  s.failState ^= s.failState << 13;
  s.failState ^= s.failState >> 17;
  s.failState ^= s.failState << 5;
  // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1. At a rate of
  // 0.25 the load fails when those bits are below 4194304; at a rate of 1 it fails on each draw.
  return static_cast<double>(s.failState >> 8) / 16777216.0 < s.sim.loadFailRate;
}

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
  // The outcome is fixed here, so changing the simulation during the wait does not alter it. The
  // key is tested first, so its message wins over failInit.
  AdError error;
  if (!ValidAppKey(appKey)) error = {AdErrorCodes::kInitFailure, "Invalid app key \"" + appKey + "\""};
  else if (s.sim.failInit) error = {AdErrorCodes::kInitFailure, "Init failure of the mediation"};
  Log("initialising with app key " + appKey + ", user id " + (userId.empty() ? "<none>" : userId));
  EventQueue::Enqueue(s.sim.initSeconds, [attempt, error] {
    auto& st = S();
    // Drops an answer that outlived its attempt: after a reset and a new Initialize, the answer of
    // attempt 1 finds initAttempt at 2.
    if (st.initAttempt != attempt || st.init != InitState::Pending) return;
    if (error.code != 0) {
      // The state changes before the listeners run, so a failure listener may call Initialize
      // again at once, and a success listener already finds isInitialized true.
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
  // Looks up with find because operator[] would add an empty entry for a key that was never set.
  auto it = S().metaData.find(key);
  if (it == S().metaData.end()) return std::nullopt;
  return it->second;
}

bool Mediation::trackNetworkState() { return S().trackNetwork; }
const std::string& Mediation::appKey() { return S().appKey; }
const std::string& Mediation::userId() { return S().userId; }

void Mediation::ResetForTests() {
  auto& s = S();
  // The frame hook outlives a reset, so the installed flag must too, or the next Install would add
  // a second one. The attempt counter is kept so that old answers can't match a new attempt.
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
