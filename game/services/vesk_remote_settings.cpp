/*
 * Downloads a JSON settings document and an eCPM floor document, keeps both in memory and on disk,
 * and serves typed values from them. Awake claims the single instance and creates the persistent
 * timers; Start then runs StartupRoutine, which loads the settings cache, refreshes the settings
 * and lastly fetches the floors, whose address and refresh interval are themselves settings. Reads
 * go to the in-memory documents and fall back to a default when a value is missing or cannot be
 * converted. A failed settings download leaves the loaded document in place.
 */
#include "game/services/vesk_remote_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/single_instance.h"
#include "engine/platform/app_info.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/http_client.h"
#include "engine/platform/utc_clock.h"
#include "game/services/game_config.h"
#include "game/common/json_text.h"

namespace game {

using engine::DateTime;
using engine::Debug;
using engine::TimeSpan;
using engine::UtcClock;
using nlohmann::json;

namespace {

// ---- tuning ----
constexpr float kStartupDelaySeconds = 1.0f;                     // real time before the cache is read
const TimeSpan kSettingsRefresh = TimeSpan::FromHours(1);        // a cached document this young is used as is
// Used only while no eCPM document is in memory. A loaded document that lacks a usable value gives
// 0 instead, see EcpmFloorIn.
constexpr float kFallbackRewarded = 0.25f, kFallbackInterstitial = 0.15f, kFallbackBanner = 0.01f;

// The one slot that Awake claims and Get reads. As a function-local static it is built on first
// use, whatever the initialisation order of other globals.
engine::Handle<VeskRemoteSettings>& Instance() {
  static engine::Handle<VeskRemoteSettings> h;
  return h;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<double> NumberFromText(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  const char* b = t.data();
  // from_chars refuses a leading '+', so it is skipped here; t is known not to be empty, so
  // reading *b is valid.
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, t.data() + t.size(), v);
  // "1e3" gives 1000 and "1.5x" gives none because of the leftover character. from_chars also
  // reads "inf" and "nan", which the isfinite test turns away.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// ---- conversions of a JSON value to the asked type (none: it cannot be converted) ----

std::optional<float> VeskRemoteSettings::ConvertFloat(const json& v) {
  double d;
  if (v.is_number()) d = v.get<double>();
  else if (v.is_boolean()) d = v.get<bool>() ? 1.0 : 0.0;
  else if (v.is_string()) {
    auto n = NumberFromText(v.get_ref<const std::string&>());
    if (!n) return std::nullopt;
    d = *n;
  } else return std::nullopt;
  // The range is checked while the value is still a double, because casting one beyond float's
  // range is undefined. 1e39 therefore gives none rather than infinity.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> VeskRemoteSettings::ConvertInt(const json& v) {
  if (v.is_number_integer()) {
    // is_number_integer is true for unsigned values as well. They are compared as uint64_t, since
    // a huge one read as int64_t could turn negative and slip past the range check.
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding comes before the
    // range check, so the value tested is the one that is cast.
    double r = std::nearbyint(v.get<double>());  // to nearest, halves to even
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(r);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    std::string t = Trim(v.get_ref<const std::string&>());
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (b != e && *b == '+') ++b;
    int out = 0;
    auto r = std::from_chars(b, e, out);
    // Text must be a whole number: "12" converts, but "2.5" stops at the dot and gives none,
    // although the JSON number 2.5 converts to 2.
    if (t.empty() || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::optional<bool> VeskRemoteSettings::ConvertBool(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  // Any non-zero number is true, so 0.5 is true here while ConvertInt turns it into 0.
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string()) {
    std::string t = Lower(Trim(v.get_ref<const std::string&>()));
    // As text only the two words count, in any letter case and with spaces around them; "1" and
    // "yes" give none.
    if (t == "true") return true;
    if (t == "false") return false;
  }
  return std::nullopt;
}

std::optional<std::string> VeskRemoteSettings::ConvertString(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
  // Must stay ahead of the is_number test, which is true for floats too. Whole numbers are dumped
  // as their digits, so 42 gives "42".
  if (v.is_number_float()) return FloatText(v.get<float>());
  if (v.is_number()) return v.dump();
  // Null, arrays and objects have no text form here, so GetString returns the caller's default for
  // them.
  return std::nullopt;
}

// ---- creation ----

void VeskRemoteSettings::AutoLoad() {
  // Nothing is returned; the component is reached through Get() once its Awake has claimed the
  // slot.
  engine::GameObject::Create("VeskRemoteSettings", static_cast<engine::GameObject*>(nullptr))
      ->AddComponent<VeskRemoteSettings>();
}

VeskRemoteSettings* VeskRemoteSettings::Get() { return Instance().get(); }

VeskRemoteSettings::~VeskRemoteSettings() = default;

void VeskRemoteSettings::Awake() {
  // An instance that loses the claim keeps claimed_ false and creates no timers. Methods that use
  // the timers must test claimed_ first, as the two fetches and DebugStatus do.
  if (!engine::ClaimSingleInstance(this, Instance())) return;
  claimed_ = true;
  settingsTimer = std::make_unique<PersistentResettableTimer>("remote_settings_timer", kSettingsRefresh);
  fetchTime = std::make_unique<PersistentDateTime>("remote_settings_fetch_time", DateTime::MinValue());
  ecpmLastFetchTime = std::make_unique<PersistentDateTime>("ecpm_fetch_time", DateTime::MinValue());
}

void VeskRemoteSettings::Start() {
  if (claimed_) StartCoroutine(StartupRoutine());
}

engine::Routine VeskRemoteSettings::StartupRoutine() {
  co_await engine::WaitForSecondsRealtime{kStartupDelaySeconds};
  LoadCachedSettings();
  if (engine::AppInfo::isDevelopmentBuild()) {
    // With the loaded document dropped, the cache test in FetchSettings fails and a request goes
    // out on every development launch. If that request fails, the typed reads give their defaults
    // although a cache file may exist.
    settingsTimer->Reset();
    cachedSettings.reset();
    Debug::Log("Reset timer for test mode.");
  }
  // Awaited before the eCPM fetch because EcpmConfigUrl and EcpmRefreshHours read the settings. A
  // failed settings fetch does not stop the second step, which then works from the cached settings
  // or the defaults.
  co_await FetchSettings(nullptr);
  co_await FetchEcpmConfig(nullptr);
}

// ---- files ----

std::string VeskRemoteSettings::CacheFilePath() { return engine::DataDir::File(CacheFileName); }
std::string VeskRemoteSettings::EcpmJsonCacheFilePath() { return engine::DataDir::File(EcpmCacheFileName); }

bool VeskRemoteSettings::IsReady() const { return cachedSettings != nullptr; }

void VeskRemoteSettings::LoadCachedSettings() {
  const std::string path = CacheFilePath();
  // No cache file, as on a first launch, is an ordinary case and is not logged.
  if (!engine::PathExists(path)) return;
  auto text = engine::ReadFile(path, kMaxJsonBytes);
  if (!text) {
    Debug::LogWarning("[RemoteSettings] Failed to load cache: could not read " + path);
    return;
  }
  auto parsed = ParseJsonObject<json>(*text);
  if (!parsed.ok()) {
    Debug::LogWarning("[RemoteSettings] Failed to load cache: " + parsed.error);
    return;
  }
  // Reached only after a full parse, so a damaged file leaves cachedSettings as it was.
  cachedSettings = std::make_unique<json>(std::move(parsed.value));
  Debug::Log("[RemoteSettings] Loaded settings from cache.");
}

void VeskRemoteSettings::SaveCachedSettings(const std::string& text) {
  const std::string path = CacheFilePath();
  // The text is stored as received, not re-serialised from the parsed document.
  if (!engine::WriteFileAtomic(path, text)) {
    Debug::LogWarning("[RemoteSettings] Failed to save cache: could not write " + path);
    return;
  }
  // Moved only after a successful write, so this is the time of the last cached download.
  // Freshness is decided by settingsTimer, not by this value.
  fetchTime->SetValue(UtcClock::Now());
}

// ---- settings document ----

bool VeskRemoteSettings::IsHttpUrl(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

std::string VeskRemoteSettings::DefaultEcpmConfigUrl() { return GameConfig::RemoteConfigHost() + "/remote/ecpm.json"; }

std::string VeskRemoteSettings::EcpmConfigUrl() const {
  // With "" as the default, a missing key and an empty value both lead to the default address.
  std::string url = GetString("ecpm_config_url", "");
  if (url.empty()) return DefaultEcpmConfigUrl();
  if (!IsHttpUrl(url)) {
    Debug::LogWarning("[RemoteSettings] Refused ecpm_config_url \"" + url.substr(0, 200) +
                      "\": only http and https addresses are fetched; using " + DefaultEcpmConfigUrl());
    return DefaultEcpmConfigUrl();
  }
  return url;
}

// Zero or a negative number makes the elapsed-time test in FetchEcpmConfig fail once the last
// fetch lies in the past, so each call downloads again.
int VeskRemoteSettings::EcpmRefreshHours() const { return GetInt("ecpm_refresh_hours", kDefaultEcpmRefreshHours); }

std::optional<std::string> VeskRemoteSettings::GetRemoteSettingsUrl() const {
  // The product name "Orbit Cat" becomes "orbit_cat", the form of the table's keys. Renaming the
  // product therefore needs a matching key in GameConfig.
  std::string key = Lower(engine::AppInfo::productName());
  std::replace(key.begin(), key.end(), ' ', '_');
  const auto& urls = GameConfig::URLs();
  if (auto it = urls.find(key); it != urls.end()) return it->second;
  Debug::LogError("[RemoteSettings] \xE2\x9D\x8C No config URL found for app: \"" + key +
                  "\".\nPlease update GameConfig with the correct URL for this app.");
  return std::nullopt;
}

engine::Routine VeskRemoteSettings::FetchSettings(std::function<void(bool)> onComplete) {
  // Capturing by reference holds across the awaits, because a coroutine's by-value parameter lives
  // in its frame. An empty callback is allowed, and StartupRoutine passes one.
  auto done = [&onComplete](bool ok) {
    if (onComplete) onComplete(ok);
  };
  if (!claimed_) {  // a second instance on its way out
    done(false);
    co_return;
  }
  // Both parts are needed: a running timer without a loaded document, as after a damaged cache
  // file, still has to fetch.
  if (cachedSettings && !settingsTimer->HasResetOccurred()) {
    Debug::Log("[RemoteSettings] Using cached data (within 1 hour).");
    done(true);
    co_return;
  }
  Debug::Log("[RemoteSettings] Fetching remote settings...");
  std::optional<std::string> url = GetRemoteSettingsUrl();
  if (!url || url->empty()) {
    Debug::LogWarning("[RemoteSettings] No valid URL to fetch settings.");
    done(false);
    co_return;
  }
  auto request = engine::HttpClient::Get(*url);
  co_await engine::WaitUntil{[request] { return request->isDone(); }};
  // The failure exits leave the timer and the loaded document alone. The callback's false thus
  // means that no new settings arrived; IsReady can still be true.
  if (!request->success()) {
    Debug::LogWarning("[RemoteSettings] Download failed: " + request->error());
    done(false);
    co_return;
  }
  auto parsed = ParseJsonObject<json>(request->body());
  if (!parsed.ok()) {
    Debug::LogWarning("[RemoteSettings] Parse error: " + parsed.error);
    done(false);
    co_return;
  }
  // Replaces the whole document, so keys missing from the new one are gone. Pointers obtained from
  // Member before this point no longer hold.
  cachedSettings = std::make_unique<json>(std::move(parsed.value));
  SaveCachedSettings(request->body());
  // Restarted only after a good download, so a failed one does not put off the next attempt. It
  // restarts even when the cache file could not be written.
  settingsTimer->Reset();
  Debug::Log("[RemoteSettings] Remote settings updated and timer reset.");
  done(true);
}

// ---- typed reads ----

namespace {

// The member `key` of the loaded document, or null.
const json* Member(const json* doc, const std::string& key) {
  if (!doc) return nullptr;
  auto it = doc->find(key);
  // Points into the document itself and is valid only until cachedSettings is replaced; the typed
  // reads use it at once and return copies. A member whose value is JSON null is still found.
  return it == doc->end() ? nullptr : &*it;
}

void WarnUnreadable(const char* type, const std::string& key, const json& v, const std::string& defaultText) {
  Debug::LogWarning(std::string("[RemoteSettings] Unreadable ") + type + " key: " + key + " (" +
                    v.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 80) +
                    "), using default: " + defaultText);
}

}  // namespace

// The four typed reads share this pattern: a convertible value is returned, a value of the wrong
// kind and a missing key each log their own warning, and both give the default. Before any
// document is loaded every key counts as missing.
float VeskRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  if (const json* v = Member(cachedSettings.get(), key)) {
    if (auto f = ConvertFloat(*v)) return *f;
    WarnUnreadable("float", key, *v, FloatText(defaultValue));
    return defaultValue;
  }
  Debug::LogWarning("[RemoteSettings] Missing float key: " + key + ", using default: " + FloatText(defaultValue));
  return defaultValue;
}

int VeskRemoteSettings::GetInt(const std::string& key, int defaultValue) const {
  if (const json* v = Member(cachedSettings.get(), key)) {
    if (auto i = ConvertInt(*v)) return *i;
    WarnUnreadable("int", key, *v, std::to_string(defaultValue));
    return defaultValue;
  }
  Debug::LogWarning("[RemoteSettings] Missing int key: " + key + ", using default: " + std::to_string(defaultValue));
  return defaultValue;
}

bool VeskRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  if (const json* v = Member(cachedSettings.get(), key)) {
    if (auto b = ConvertBool(*v)) return *b;
    WarnUnreadable("bool", key, *v, BoolText(defaultValue));
    return defaultValue;
  }
  Debug::LogWarning("[RemoteSettings] Missing bool key: " + key + ", using default: " + BoolText(defaultValue));
  return defaultValue;
}

std::string VeskRemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  if (const json* v = Member(cachedSettings.get(), key)) {
    if (auto s = ConvertString(*v)) return *s;
    WarnUnreadable("string", key, *v, defaultValue);
    return defaultValue;
  }
  Debug::LogWarning("[RemoteSettings] Missing string key: " + key + ", using default: " + defaultValue);
  return defaultValue;
}

// Tests presence only: a key holding null or an unconvertible value gives true here, while the
// typed read still returns its default.
bool VeskRemoteSettings::HasKey(const std::string& key) const { return Member(cachedSettings.get(), key) != nullptr; }

// ---- eCPM floors ----

std::optional<std::string> VeskRemoteSettings::ReadEcpmCache() {
  const std::string path = EcpmJsonCacheFilePath();
  if (!engine::PathExists(path)) return std::nullopt;
  auto text = engine::ReadFile(path, kMaxJsonBytes);
  if (!text) {
    Debug::LogWarning("[RemoteSettings] Failed to read cached ECPM config: could not read " + path);
    return std::nullopt;
  }
  // Parsed only to make sure the file holds a JSON object; the caller gets the raw text, which
  // EcpmFloorIn parses again.
  auto parsed = ParseJsonObject<json>(*text);
  if (!parsed.ok()) {
    Debug::LogWarning("[RemoteSettings] Failed to read cached ECPM config: " + parsed.error);
    return std::nullopt;
  }
  Debug::Log("[RemoteSettings] Loaded ECPM config from cache.");
  return text;
}

engine::Routine VeskRemoteSettings::FetchEcpmConfig(std::function<void(std::optional<std::string>)> onComplete) {
  auto done = [&onComplete](std::optional<std::string> text) {
    if (onComplete) onComplete(std::move(text));
  };
  if (!claimed_) {
    done(std::nullopt);
    co_return;
  }
  const TimeSpan elapsed = UtcClock::Now() - ecpmLastFetchTime->Value();
  // The age counts only with a document in memory, so the first call of a launch makes a request
  // even after a recent download. With a refresh of 6 hours, 5.9 hours elapsed keeps the document
  // and 6.0 fetches.
  if (ecpmConfigJson && !ecpmConfigJson->empty() && elapsed.TotalHours() < EcpmRefreshHours()) {
    Debug::Log("[RemoteSettings] Using cached ECPM config.");
    done(ecpmConfigJson);
    co_return;
  }
  const std::string url = EcpmConfigUrl();
  if (url.empty()) {
    Debug::LogWarning("[RemoteSettings] ECPM config URL missing.");
    done(std::nullopt);
    co_return;
  }
  Debug::Log("[RemoteSettings] Fetching ECPM config...");
  auto request = engine::HttpClient::Get(url);
  co_await engine::WaitUntil{[request] { return request->isDone(); }};
  if (request->success()) {
    // A body that is not a JSON object would wipe the floors of every later launch: keep the
    // last good document instead.
    auto parsed = ParseJsonObject<json>(request->body());
    if (parsed.ok()) {
      // Memory and fetch time are updated before the file is written, so a failed write costs only
      // the copy for later launches.
      ecpmConfigJson = request->body();
      ecpmLastFetchTime->SetValue(UtcClock::Now());
      if (!engine::WriteFileAtomic(EcpmJsonCacheFilePath(), *ecpmConfigJson))
        Debug::LogWarning("[RemoteSettings] Failed to cache ECPM config: could not write " + EcpmJsonCacheFilePath());
      Debug::Log("[RemoteSettings] ECPM config fetched and cached.");
      done(ecpmConfigJson);
      co_return;
    }
    Debug::LogWarning("[RemoteSettings] ECPM config rejected, not a JSON object: " + parsed.error);
  } else {
    Debug::LogWarning("[RemoteSettings] Failed to fetch ECPM config: " + request->error());
  }
  // Reached after a failed request or a rejected body. ecpmLastFetchTime is not moved, so a
  // document taken from the file is still aged from the last good download.
  if (auto cached = ReadEcpmCache()) {
    ecpmConfigJson = std::move(cached);
    done(ecpmConfigJson);
    co_return;
  }
  done(std::nullopt);
}

float VeskRemoteSettings::GetEcpmFloor(const std::optional<std::string>& countryCode, AdFormat format) const {
  if (!ecpmConfigJson || ecpmConfigJson->empty()) {
    Debug::LogWarning("ECPM config not loaded yet. Use fallback");
    switch (format) {
      case AdFormat::Rewarded: return kFallbackRewarded;
      case AdFormat::Interstitial: return kFallbackInterstitial;
      case AdFormat::Banner: return kFallbackBanner;
    }
    // Reached only when format holds a value outside the three listed enumerators.
    return 0.0f;
  }
  return EcpmFloorIn(*ecpmConfigJson, countryCode, format);
}

float VeskRemoteSettings::EcpmFloorIn(const std::string& document, const std::optional<std::string>& countryCode,
                                      AdFormat format) {
  auto parsed = ParseJsonObject<json>(document);
  if (!parsed.ok()) {
    Debug::LogWarning("[ECPM] Failed to parse: " + parsed.error);
    return 0.0f;
  }
  const json& doc = parsed.value;
  // Keys in the document are expected in lower case, so "US" looks up "us". No country code goes
  // straight to "default".
  const std::string name = countryCode ? Lower(*countryCode) : std::string("default");
  const json* array = nullptr;
  if (auto it = doc.find(name); it != doc.end() && it->is_array()) array = &*it;
  else if (auto d = doc.find("default"); d != doc.end() && d->is_array()) array = &*d;
  // At least three elements are required, whichever format is asked for.
  if (!array || array->size() <= 2) {
    Debug::LogWarning("ECPM array missing or invalid for country '" + name + "'");
    return 0.0f;
  }
  // The enumerator's number is the position in the array: with [0.3, 0.2, 0.05], a format numbered
  // 1 gives 0.2. Renumbering AdFormat would change which floor each format reads.
  const auto index = static_cast<int64_t>(format);
  if (index < 0 || static_cast<size_t>(index) >= array->size()) {
    Debug::LogWarning("[ECPM] Failed to parse: ad format " + std::to_string(index) + " is beyond the array of '" +
                      name + "'");
    return 0.0f;
  }
  // Goes through ConvertFloat, so a floor written as text, such as "0.2", is accepted too.
  auto value = ConvertFloat((*array)[static_cast<size_t>(index)]);
  if (!value) {
    Debug::LogWarning("[ECPM] Failed to parse: element " + std::to_string(index) + " of '" + name +
                      "' is not a number");
    return 0.0f;
  }
  return *value;
}

// ---- diagnostics ----

void VeskRemoteSettings::DebugStatus() const {
  // An unclaimed instance has no timer and no fetch time to read.
  if (!claimed_) return;
  char minutes[32];
  // One decimal is printed: 12 minutes 30 seconds shows as 12.5.
  std::snprintf(minutes, sizeof minutes, "%.1f", settingsTimer->TimeLeft().TotalMinutes());
  Debug::Log(std::string("[RemoteSettings] Time left before next fetch: ") + minutes + " minutes\nLast fetch: " +
             fetchTime->Value().ToRoundTripString());
}

}  // namespace game
