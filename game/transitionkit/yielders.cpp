/*
 * Hands out pointers to shared wait objects, so callers must not delete them. Game-time waits are
 * cached by duration, while the end-of-frame and physics-step waits are single static objects.
 */
#include "game/transitionkit/yielders.h"

namespace vesk::games::transitionkit {
namespace {

// Initial capacity of each cache.
constexpr size_t kCacheCapacity = 100;

// Node-based maps: an entry's address stays valid when others are added.
std::unordered_map<float, engine::WaitForSeconds>& TimeInterval() {
  // The map is allocated once and never deleted, so pointers into it stay valid even during static
  // destruction at exit.
  static auto* map = [] {
    auto* m = new std::unordered_map<float, engine::WaitForSeconds>();
    m->reserve(kCacheCapacity);
    return m;
  }();
  return *map;
}

}  // namespace

const engine::WaitForSeconds* Yielders::Get(float seconds) {
  auto& map = TimeInterval();
  auto it = map.find(seconds);
  // Keys match by exact float value: 0.07f requested twice gives the same pointer, while durations
  // computed afresh each time may each add a permanent entry.
  if (it == map.end()) it = map.emplace(seconds, engine::WaitForSeconds{seconds}).first;
  return &it->second;
}

std::unordered_map<float, engine::WaitForSecondsRealtime>& Yielders::TimeIntervalRealTime() {
  static auto* map = [] {
    auto* m = new std::unordered_map<float, engine::WaitForSecondsRealtime>();
    m->reserve(kCacheCapacity);
    return m;
  }();
  return *map;
}

const engine::WaitForEndOfFrame* Yielders::EndOfFrame() {
  static const engine::WaitForEndOfFrame wait{};
  return &wait;
}

const engine::WaitForFixedUpdate* Yielders::FixedUpdate() {
  static const engine::WaitForFixedUpdate wait{};
  return &wait;
}

}  // namespace vesk::games::transitionkit
