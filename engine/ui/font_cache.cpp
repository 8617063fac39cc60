/*
 * Opens fonts on demand and shares them from one static State. Get looks for an open font first,
 * then for a remembered failure, and only then starts SDL_ttf, resolves the file and opens it.
 * Successes are kept per path and size, failures per path alone.
 */
#include "engine/core/assets.h"
#include "engine/ui/font_cache.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

struct State {
  std::map<std::pair<std::string, int>, TTF_Font*, std::less<>> fonts;
  std::map<std::string, std::string, std::less<>> resolved;  // asked path -> file opened
  std::set<std::string, std::less<>> failed;
};

State& S() {
  static State s;
  return s;
}

// Tries the assets directory, then the path as given, then the fallback font. The answer is stored
// even when empty, so a file added later is not noticed until Clear.
std::string Resolve(const std::string& path) {
  auto& s = S();
  if (auto it = s.resolved.find(path); it != s.resolved.end()) return it->second;
  std::error_code ec;
  std::string file;
  std::string underAssets = Assets::Path(path);
  if (std::filesystem::exists(underAssets, ec)) file = underAssets;
  else if (std::filesystem::exists(path, ec)) file = path;
  else if (std::filesystem::exists(kFallbackFont, ec)) file = kFallbackFont;
  s.resolved[path] = file;
  return file;
}

}  // namespace

TTF_Font* FontCache::Get(const std::string& path, int pixelSize) {
  auto& s = S();
  auto key = std::make_pair(path, pixelSize);
  if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
  // Checked after the open fonts, so sizes opened before a failure keep working while new sizes of
  // that path return null.
  if (s.failed.count(path)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Debug::LogError(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
    s.failed.insert(path);
    return nullptr;
  }
  std::string file = Resolve(path);
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    Debug::LogError("The font " + path + " could not be opened; its text is not drawn.");
    s.failed.insert(path);
    return nullptr;
  }
  s.fonts[key] = f;
  return f;
}

// Pointers handed out by Get dangle after this, so callers must ask again.
void FontCache::Clear() {
  auto& s = S();
  for (auto& [key, f] : s.fonts) TTF_CloseFont(f);
  s.fonts.clear();
  s.resolved.clear();
  s.failed.clear();
}

}  // namespace engine
