// Typed values that outlive the process, each bound to one preference key: an int (cached), a
// bool, a date-time (round-trip text) and a time span (float seconds). Owners build them when
// they start and keep them as long as they live; every write flushes the store at once.
//   PersistentInt age("user_age", 16);          age.SetValue(21);
//   PersistentDateTime seen("last_time_reward_was_seen", DateTime::MinValue());
#pragma once
#include <string>

#include "engine/platform/date_time.h"

namespace game {

// An integer under `key`, read once at construction and cached afterwards.
class PersistentInt {
 public:
  // Reads the stored integer, or `defaultValue` when the key is absent. Writes nothing.
  PersistentInt(std::string key, int defaultValue);
  // The cached value (no store access).
  int Value() const { return cachedValue_; }
  // Sets the cache, writes the integer and flushes.
  void SetValue(int value);
  const std::string& Key() const { return key_; }

 private:
  std::string key_;
  int cachedValue_;
};

// A flag stored as the integer 1 or 0; every read goes to the store.
class PersistentBool {
 public:
  explicit PersistentBool(std::string key);
  // True exactly when the stored integer is 1 (absent reads as 0).
  bool Value() const;
  // Writes 1 or 0 and flushes.
  void SetValue(bool value);
  const std::string& Key() const { return key_; }

 private:
  std::string key_;
};

// A date-time stored as ISO 8601 round-trip text ("2026-12-23T10:11:12.1234567Z").
class PersistentDateTime {
 public:
  PersistentDateTime(std::string key, engine::DateTime defaultValue);
  const std::string& Key() const { return key_; }
  // The stored instant with its kind, or the default for absent, empty or unparsable text.
  engine::DateTime Value() const { return Load(); }
  // Writes the round-trip text and flushes.
  void SetValue(engine::DateTime value) { Save(value); }

 private:
  void Save(engine::DateTime value) const;
  engine::DateTime Load() const;
  std::string key_;
  engine::DateTime defaultValue_;
};

// A signed span stored as float seconds; read back rounded to the millisecond.
class PersistentTimeSpan {
 public:
  PersistentTimeSpan(std::string key, engine::TimeSpan defaultValue);
  const std::string& Key() const { return key_; }
  // The stored span; absent (-1), negative or out-of-range values give the default.
  engine::TimeSpan Value() const { return Load(); }
  // Writes the total seconds as a float and flushes.
  void SetValue(engine::TimeSpan value) { Save(value); }

 private:
  void Save(engine::TimeSpan value) const;
  engine::TimeSpan Load() const;
  std::string key_;
  engine::TimeSpan defaultValue_;
};

}  // namespace game
