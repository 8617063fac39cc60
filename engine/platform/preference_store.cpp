#include "engine/platform/preference_store.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/log.h"

namespace engine {
namespace {

// How long a write waits for another connection's lock before giving up (milliseconds).
constexpr int kBusyTimeoutMs = 1000;
// The WAL is folded into the main file at Open and Close, and between them by a background
// thread with its own connection once the WAL holds this many pages (about one page per save), so
// the checkpoint's fsyncs never land on a frame. The next save after a complete checkpoint starts
// the WAL over, which syncs only its header.
constexpr int kBackgroundCheckpointPages = 256;
// Should the background thread fall behind (or fail to open), a save checkpoints inline once the
// WAL reaches this many pages (about 40 MB): a bound on its growth, not a path a session takes.
constexpr int kInlineCheckpointPages = 10000;

// Type column values; never renumber, they are in players' files.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

using Value = std::variant<int, float, std::string>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

struct Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
};

// Folds the WAL into the main file off the main thread. Owns one connection of its own to the
// same file, opened on its thread; Request() is cheap and never waits for the checkpoint.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Request() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    } else {
      sqlite3_close_v2(db);
      db = nullptr;  // the inline bound still keeps the WAL in check
    }
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || requested_; });
      if (stop_) break;
      requested_ = false;
      lock.unlock();
      // PASSIVE never waits on the writer: frames saved meanwhile are folded in next time.
      if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

struct StoreState {
  sqlite3* db = nullptr;
  std::unique_ptr<Checkpointer> checkpointer;
  int walPagesAtRequest = 0;  // WAL size at the last background checkpoint request
  std::string path;
  Statements stmts;
  ValueMap values;
  KeySet dirty;        // keys set or deleted since the last Save
  bool clearAll = false;  // DeleteAll since the last Save

  ~StoreState();
};

StoreState& State() {
  static StoreState s;
  return s;
}

void FinalizeAll(Statements& st) {
  for (sqlite3_stmt** p : {&st.begin, &st.commit, &st.rollback, &st.upsert, &st.remove, &st.removeAll}) {
    sqlite3_finalize(*p);
    *p = nullptr;
  }
}

void CloseDb(StoreState& s) {
  s.checkpointer.reset();  // joins its thread and closes its connection first
  FinalizeAll(s.stmts);
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
}

// Process exit without Close: release the handle, write nothing (unsaved sets are lost, as
// they would be in a crash).
StoreState::~StoreState() { CloseDb(*this); }

// Runs a prepared statement that returns no rows and resets it.
bool Step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

// SQLite result codes that mean the file itself is not a usable store (as opposed to a locked,
// read-only or missing file, which we must leave alone).
bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// After each commit, with the WAL's size in pages.
int OnWalCommit(void* ctx, sqlite3* db, const char* name, int pages) {
  auto* s = static_cast<StoreState*>(ctx);
  if (pages >= kInlineCheckpointPages) {
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else if (s->checkpointer) {
    // Once per growth step, not per save: a checkpoint costs two fsyncs.
    if (pages < s->walPagesAtRequest) s->walPagesAtRequest = 0;  // the WAL started over
    if (pages >= kBackgroundCheckpointPages && pages >= s->walPagesAtRequest + kBackgroundCheckpointPages / 2) {
      s->walPagesAtRequest = pages;
      s->checkpointer->Request();
    }
  }
  return SQLITE_OK;
}

struct OpenResult {
  bool ok = false;
  bool corrupt = false;
  std::string error;
};

OpenResult Fail(sqlite3* db, int rc) {
  OpenResult r;
  r.corrupt = IsCorruption(rc) || IsCorruption(sqlite3_extended_errcode(db));
  r.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return r;
}

// Opens `path`, sets the journal up, checks the file and loads every row into `values`.
OpenResult OpenAndLoad(StoreState& s, const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  s.db = db;
  if (rc != SQLITE_OK) return Fail(db, rc);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);

  // journal_mode is the first statement that reads the file: a file that is not a database
  // fails here.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  if (mode != "wal") {
    OpenResult r;
    r.error = "could not switch to WAL (journal mode " + mode + ")";
    return r;
  }

  const std::string setup = "PRAGMA synchronous=NORMAL; "
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;";
  rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);

  // The file is small; a full page check at start-up catches damage that the row scan below
  // would not touch (the key index).
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  if (check != "ok") {
    OpenResult r;
    r.corrupt = true;
    r.error = "integrity check: " + check;
    return r;
  }

  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  s.values.clear();
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!k) continue;
    std::string key(k, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (static_cast<ValueType>(sqlite3_column_int(stmt, 1))) {
      case ValueType::Int: s.values[key] = static_cast<int>(sqlite3_column_int64(stmt, 2)); break;
      case ValueType::Float: s.values[key] = static_cast<float>(sqlite3_column_double(stmt, 2)); break;
      case ValueType::String: {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        s.values[key] = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        break;
      }
      default: break;  // a type this build does not know: leave the row alone
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return Fail(db, rc);

  // Fold what an earlier run left in the WAL into the file, at start-up rather than on a frame.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // From here on the WAL is checkpointed by size, in the background (replaces SQLite's own
  // inline auto-checkpoint).
  s.checkpointer = std::make_unique<Checkpointer>(path);
  s.walPagesAtRequest = 0;
  sqlite3_wal_hook(db, OnWalCommit, &s);

  auto prep = [db](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  Statements& st = s.stmts;
  if (!prep("BEGIN IMMEDIATE", &st.begin) || !prep("COMMIT", &st.commit) || !prep("ROLLBACK", &st.rollback) ||
      !prep("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &st.upsert) ||
      !prep("DELETE FROM prefs WHERE key = ?1", &st.remove) || !prep("DELETE FROM prefs", &st.removeAll))
    return Fail(db, sqlite3_errcode(db));

  OpenResult r;
  r.ok = true;
  return r;
}

// Moves a damaged store (and its WAL) aside so a fresh one can start; false if it stays in the way.
bool SetAside(const std::string& path) {
  const std::string aside = path + ".corrupt";
  std::remove(aside.c_str());
  std::remove((aside + "-wal").c_str());
  if (std::rename(path.c_str(), aside.c_str()) != 0) return false;
  std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  return true;
}

bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
  return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool WriteRow(Statements& st, const std::string& key, const Value& v) {
  sqlite3_stmt* u = st.upsert;
  if (!BindKey(u, key)) return false;
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(u, 2, static_cast<int>(ValueType::Int));
    sqlite3_bind_int(u, 3, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(u, 2, static_cast<int>(ValueType::Float));
    sqlite3_bind_double(u, 3, static_cast<double>(*f));
  } else {
    const std::string& str = std::get<std::string>(v);
    sqlite3_bind_int(u, 2, static_cast<int>(ValueType::String));
    sqlite3_bind_text(u, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
  }
  return Step(u);
}

template <typename T>
const T* Find(std::string_view key) {
  auto& values = State().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Put(std::string_view key, Value v) {
  auto& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) it = s.values.emplace(std::string(key), Value{}).first;
  it->second = std::move(v);
  if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

}  // namespace

bool PreferenceStore::Open(const std::string& path) {
  auto& s = State();
  if (s.db) Close();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = false;

  OpenResult r = OpenAndLoad(s, path);
  if (!r.ok && r.corrupt) {
    CloseDb(s);
    s.values.clear();
    const bool moved = SetAside(path);
    Debug::LogWarning("Preference store " + path + " is not a valid store (" + r.error + "); " +
                      (moved ? "kept it as " + path + ".corrupt" : std::string("could not move it aside")) +
                      " and starting a fresh one.");
    if (moved) r = OpenAndLoad(s, path);
  }
  if (!r.ok) {
    CloseDb(s);
    s.values.clear();
    Debug::LogWarning("Preference store " + path + " could not be opened (" + r.error +
                      "); preferences are kept in memory only.");
    return false;
  }
  s.path = path;
  return true;
}

void PreferenceStore::Close() {
  auto& s = State();
  if (!s.db) return;
  Save();
  CloseDb(s);  // the last connection to close checkpoints the WAL and removes it
  s.path.clear();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = false;
}

bool PreferenceStore::IsOpen() { return State().db != nullptr; }

int PreferenceStore::GetInt(std::string_view key, int def) {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) { return State().values.find(key) != State().values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

void PreferenceStore::DeleteAll() {
  auto& s = State();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = true;
}

void PreferenceStore::Save() {
  auto& s = State();
  if (!s.db) {  // in-memory store: nothing to write to
    s.dirty.clear();
    s.clearAll = false;
    return;
  }
  if (s.dirty.empty() && !s.clearAll) return;

  Statements& st = s.stmts;
  bool ok = Step(st.begin);
  if (ok && s.clearAll) ok = Step(st.removeAll);
  for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
    auto v = s.values.find(*it);
    if (v != s.values.end()) {
      ok = WriteRow(st, *it, v->second);
    } else {
      ok = BindKey(st.remove, *it) && Step(st.remove);
    }
  }
  if (ok) ok = Step(st.commit);
  if (!ok) {
    // Keep the pending changes: the next Save writes them again.
    Debug::LogWarning("Preference store " + s.path + " could not save (" + sqlite3_errmsg(s.db) + ").");
    if (!sqlite3_get_autocommit(s.db)) Step(st.rollback);
    return;
  }
  s.dirty.clear();
  s.clearAll = false;
}

}  // namespace engine
