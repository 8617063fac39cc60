// The key-value preference store: integer, float and string values by key, kept in an SQLite
// file in the data directory (WAL, synchronous=NORMAL; the WAL is folded into the file on a
// thread of the store's own, so no fsync lands on a frame). Sets stay in memory until Save(),
// which writes them in one transaction; a value set without Save is lost if the process dies.
// Until Open (or after Close) the store works in memory only: Set/Get behave the same, Save writes
// nothing. Main thread only.
//   PreferenceStore::SetInt("session_count", 3);  PreferenceStore::Save();
#pragma once
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  // Opens (creating if needed) the store file; a file that is not a valid store is kept aside as
  // "<path>.corrupt" and a fresh store is started. Returns false only if nothing could be opened
  // (missing directory, locked or unwritable file: left untouched; the store then works in memory).
  // Every value is read into memory here, replacing whatever the in-memory store held.
  static bool Open(const std::string& path);
  // Saves and closes the store; the values leave memory with it. Does nothing when no file is open.
  static void Close();
  static bool IsOpen();

  // Value of `key`, or `def` when missing or stored with another type.
  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes every pending change to the file (one transaction). Never fsyncs on the frame path.
  static void Save();
};

}  // namespace engine
