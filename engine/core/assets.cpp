/*
 * Chooses the assets directory on first use and keeps it for later calls, unless SetDir replaces
 * it.
 */
#include "engine/core/assets.h"

#include <SDL.h>

#include <filesystem>

namespace engine {
namespace {

std::string DefaultDir() {
#ifdef ORBITCAT_ASSETS_DIR
  std::error_code ec;
  if (std::filesystem::is_directory(ORBITCAT_ASSETS_DIR, ec)) return ORBITCAT_ASSETS_DIR;
#endif
  std::string dir;
  // The base path ends in a separator, so "assets" is appended directly; on null it stays
  // relative.
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
  }
  return dir + "assets";
}

std::string& Current() {
  static std::string dir;
  return dir;
}

}  // namespace

const std::string& Assets::Dir() {
  if (Current().empty()) Current() = DefaultDir();
  return Current();
}

void Assets::SetDir(const std::string& dir) { Current() = dir; }

}  // namespace engine
