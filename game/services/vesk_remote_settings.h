// The remote settings store: tuning values the studio changes without a new build, read by key
// with a caller's default, plus the eCPM bid floors by country. It downloads the product's
// settings document and the eCPM document once per launch (one second after it starts), keeps
// the last good copies in "remote_settings_cache.json" and "ecpm_config_cache.json", and answers
// from memory. One instance, created before the first scene loads, lives until the app ends.
//   if (auto* r = VeskRemoteSettings::Get()) cooldown = r->GetInt("reward_cooldown", 120);
//   float floor = VeskRemoteSettings::Get()->GetEcpmFloor("US", VeskRemoteSettings::AdFormat::Rewarded);
// A value that cannot be read as the asked type (a string where a number is expected) gives the
// caller's default with a warning naming the key, as a missing key does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/persistence/persistent_resettable_timer.h"
#include "game/persistence/persistent_values.h"

namespace game {

class VeskRemoteSettings : public engine::Component {
 public:
  enum class AdFormat : int32_t { Rewarded = 0, Interstitial = 1, Banner = 2 };
  static constexpr const char* CacheFileName = "remote_settings_cache.json";
  static constexpr const char* EcpmCacheFileName = "ecpm_config_cache.json";

  // Creates the object "VeskRemoteSettings" with the store (the start-up hook before the first scene).
  static void AutoLoad();
  // The live instance, or null before AutoLoad.
  static VeskRemoteSettings* Get();

  // True once a settings document is in memory (from the cache file or a download).
  bool IsReady() const;
  static std::string CacheFilePath();
  static std::string EcpmJsonCacheFilePath();

  // Typed reads of a top-level member; the default (with a warning) when missing or unreadable.
  float GetFloat(const std::string& key, float defaultValue) const;
  int GetInt(const std::string& key, int defaultValue) const;
  bool GetBool(const std::string& key, bool defaultValue) const;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  // True when a settings document is loaded and has the key.
  bool HasKey(const std::string& key) const;
  // How the typed reads convert a member's value; none when it cannot be converted.
  static std::optional<float> ConvertFloat(const nlohmann::json& v);
  static std::optional<int> ConvertInt(const nlohmann::json& v);
  static std::optional<bool> ConvertBool(const nlohmann::json& v);
  static std::optional<std::string> ConvertString(const nlohmann::json& v);
  // True for an absolute http:// or https:// address with something after the scheme (the only
  // kind of "ecpm_config_url" that is fetched).
  static bool IsHttpUrl(const std::string& url);

  // The bid floor for a country code (any case; none reads "default") and an ad format.
  // Before the eCPM document is loaded: 0.25 rewarded, 0.15 interstitial, 0.01 banner.
  float GetEcpmFloor(const std::optional<std::string>& countryCode, AdFormat format) const;
  // The floor a loaded eCPM document text gives (0, with a warning, when it has none to give).
  static float EcpmFloorIn(const std::string& document, const std::optional<std::string>& countryCode,
                           AdFormat format);

  // Downloads the settings document unless the cached one is less than an hour old; resumes on
  // later frames. onComplete (may be empty) gets whether settings are usable.
  engine::Routine FetchSettings(std::function<void(bool)> onComplete);
  // Downloads the eCPM document unless the one in memory is fresh; onComplete (may be empty)
  // gets its text, or none.
  engine::Routine FetchEcpmConfig(std::function<void(std::optional<std::string>)> onComplete);
  // The eCPM document's address: "ecpm_config_url" when it is an http or https address (another
  // scheme is refused with a warning), else the built-in one on the remote-config host.
  std::string EcpmConfigUrl() const;
  static std::string DefaultEcpmConfigUrl();
  // Hours after which the eCPM document is fetched again ("ecpm_refresh_hours").
  static constexpr int kDefaultEcpmRefreshHours = 12;
  int EcpmRefreshHours() const;
  // This product's settings URL from GameConfig, or none (logged) when the table lacks it.
  std::optional<std::string> GetRemoteSettingsUrl() const;
  // Reads the settings cache file into memory (a failure keeps what is there).
  void LoadCachedSettings();
  // Writes the settings cache file and stamps the fetch time.
  void SaveCachedSettings(const std::string& json);
  // Logs the time left before the next fetch and the last fetch time (one info line).
  void DebugStatus() const;

  void Awake() override;
  void Start() override;
  ~VeskRemoteSettings() override;

 private:
  engine::Routine StartupRoutine();
  // The text of the eCPM document, validated; none (with a warning) when it is not a JSON object.
  static std::optional<std::string> ReadEcpmCache();

  std::unique_ptr<nlohmann::json> cachedSettings;
  std::unique_ptr<PersistentResettableTimer> settingsTimer;
  std::unique_ptr<PersistentDateTime> fetchTime;
  std::optional<std::string> ecpmConfigJson;
  std::unique_ptr<PersistentDateTime> ecpmLastFetchTime;
  bool claimed_ = false;
};

}  // namespace game
