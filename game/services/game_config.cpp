/*
 * Builds one remote-config address per product key and keeps the map for later calls.
 */
#include "game/services/game_config.h"

#include <optional>

#include "engine/core/command_line.h"

#ifndef ORBITCAT_REMOTE_CONFIG_HOST
#error "ORBITCAT_REMOTE_CONFIG_HOST must be defined by the build"
#endif

namespace game {
namespace {

// Product keys of the studio's games; this one first.
constexpr const char* kProductKeys[] = {
    "orbit_cat",   "space_jelly", "tiny_tanks", "pixel_garden", "sky_bounce",
    "rocket_pup",  "neon_snake",  "candy_orbit", "bubble_fox",
};

std::optional<std::map<std::string, std::string>>& Table() {
  static std::optional<std::map<std::string, std::string>> t;
  return t;
}

}  // namespace

// The command line wins over the build's host. Trailing slashes are dropped because URLs adds its
// own: "h//" becomes "h" and gives "h/remote/orbit_cat.json".
std::string GameConfig::RemoteConfigHost() {
  std::string host = engine::CommandLine::Value("--remote-host").value_or(ORBITCAT_REMOTE_CONFIG_HOST);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// The host is read only while the table is empty, so later calls return the same map.
const std::map<std::string, std::string>& GameConfig::URLs() {
  auto& t = Table();
  if (!t) {
    t.emplace();
    const std::string host = RemoteConfigHost();
    for (const char* key : kProductKeys) (*t)[key] = host + "/remote/" + key + ".json";
  }
  return *t;
}

// Destroys the map, so references from earlier URLs calls become invalid.
void GameConfig::RebuildForTests() { Table().reset(); }

}  // namespace game
