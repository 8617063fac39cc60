/*
 * Remembers whether the companion was started and with which key, in one static State, and logs
 * each start attempt.
 */
#include "sdk/adquality/ad_quality.h"

#include "engine/core/log.h"

namespace sdk::adquality {
namespace {

struct State {
  bool initialized = false;
  std::string appKey;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void AdQuality::Initialize(const std::string& appKey) {
  auto& s = S();
  if (s.initialized) {
    engine::Debug::Log("[AdQuality] already started with app key " + s.appKey + "; ignoring " + appKey);
    return;
  }
  // An empty key leaves the state untouched, so a later call with a real key can still start it;
  // after that the first key stays until ResetForTests.
  if (appKey.empty()) {
    engine::Debug::LogWarning("[AdQuality] no app key given; not started.");
    return;
  }
  s.initialized = true;
  s.appKey = appKey;
  engine::Debug::Log("[AdQuality] started with app key " + appKey);
}

bool AdQuality::isInitialized() { return S().initialized; }
const std::string& AdQuality::appKey() { return S().appKey; }
void AdQuality::ResetForTests() { S() = State{}; }

}  // namespace sdk::adquality
