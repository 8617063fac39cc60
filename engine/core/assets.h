// Where the game's assets live, and the rule the asset caches share. The directory defaults to
// the source tree's assets/ (ORBITCAT_ASSETS_DIR) when it exists, else "assets" next to the
// executable.
//   std::string full = Assets::Path("sprites/planet_1.png");
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Assets {
 public:
  static const std::string& Dir();
  static void SetDir(const std::string& dir);
  // Full path of a file given relative to the assets directory.
  static std::string Path(std::string_view relative) { return Dir() + "/" + std::string(relative); }

  // Drops the entries of a cache of shared assets that nobody else holds (an unload hook).
  template <class Map>
  static void DropUnused(Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.use_count() == 1) it = cache.erase(it);
      else ++it;
    }
  }
};

}  // namespace engine
