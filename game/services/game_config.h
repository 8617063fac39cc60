// The product-key table: each of the studio's products by key ("orbit_cat") to the URL of its
// remote settings document on the remote-config host ("<host>/remote/orbit_cat.json").
// The host is a build setting (ORBITCAT_REMOTE_CONFIG_HOST); --remote-host overrides it.
//   auto it = GameConfig::URLs().find("orbit_cat");
#pragma once
#include <map>
#include <string>

namespace game {

class GameConfig {
 public:
  // The table, filled on first use from the host in effect then.
  static const std::map<std::string, std::string>& URLs();
  // The remote-config host without a trailing '/': --remote-host, else the build setting.
  static std::string RemoteConfigHost();
  // Fills the table again (tests that move the host).
  static void RebuildForTests();
};

}  // namespace game
