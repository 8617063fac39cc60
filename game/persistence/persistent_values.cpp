#include "game/persistence/persistent_values.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/platform/preference_store.h"

namespace game {

using engine::DateTime;
using engine::PreferenceStore;
using engine::TimeSpan;

namespace {

// What a stored span reads as when the key is absent.
constexpr float kAbsentSeconds = -1.0f;

// Largest millisecond count a TimeSpan can hold (its ticks are 64-bit).
constexpr double kMaxMilliseconds =
    static_cast<double>(std::numeric_limits<int64_t>::max() / engine::kTicksPerMillisecond);

}  // namespace

PersistentInt::PersistentInt(std::string key, int defaultValue)
    : key_(std::move(key)), cachedValue_(PreferenceStore::GetInt(key_, defaultValue)) {}

void PersistentInt::SetValue(int value) {
  cachedValue_ = value;
  PreferenceStore::SetInt(key_, value);
  PreferenceStore::Save();
}

PersistentBool::PersistentBool(std::string key) : key_(std::move(key)) {}

bool PersistentBool::Value() const { return PreferenceStore::GetInt(key_, 0) == 1; }

void PersistentBool::SetValue(bool value) {
  PreferenceStore::SetInt(key_, value ? 1 : 0);
  PreferenceStore::Save();
}

PersistentDateTime::PersistentDateTime(std::string key, DateTime defaultValue)
    : key_(std::move(key)), defaultValue_(defaultValue) {}

void PersistentDateTime::Save(DateTime value) const {
  PreferenceStore::SetString(key_, value.ToRoundTripString());
  PreferenceStore::Save();
}

DateTime PersistentDateTime::Load() const {
  std::string text = PreferenceStore::GetString(key_, "");
  if (text.empty()) return defaultValue_;
  auto parsed = DateTime::ParseRoundTrip(text);
  return parsed ? *parsed : defaultValue_;
}

PersistentTimeSpan::PersistentTimeSpan(std::string key, TimeSpan defaultValue)
    : key_(std::move(key)), defaultValue_(defaultValue) {}

void PersistentTimeSpan::Save(TimeSpan value) const {
  PreferenceStore::SetFloat(key_, static_cast<float>(value.TotalSeconds()));
  PreferenceStore::Save();
}

TimeSpan PersistentTimeSpan::Load() const {
  float seconds = PreferenceStore::GetFloat(key_, kAbsentSeconds);
  // NaN fails the test too. Rounded half away from zero to the millisecond.
  if (!(seconds >= 0.0f)) return defaultValue_;
  double ms = std::round(static_cast<double>(seconds) * 1000.0);
  // A value no span can hold (up to float's 3.4e38 s) would overflow the ticks: treat as unusable.
  if (ms > kMaxMilliseconds) return defaultValue_;
  return TimeSpan(static_cast<int64_t>(ms) * engine::kTicksPerMillisecond);
}

}  // namespace game
