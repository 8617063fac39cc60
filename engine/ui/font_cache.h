// Fonts for UI text, opened once per (file, pixel size) and kept until shutdown. Paths are
// relative to the assets directory; when the file is missing the system's DejaVu Sans is used,
// and when that is missing too, text is not drawn (one error line per path).
//   TTF_Font* f = FontCache::Get("fonts/DejaVuSans.ttf", 48);
#pragma once
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The font every Text uses unless it names another.
inline constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
// Used when a font file is not found under the assets directory.
inline constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontCache {
 public:
  // The font at `pixelSize`, or null (logged once) when no file can be opened.
  static TTF_Font* Get(const std::string& path, int pixelSize);
  // Closes every font (shutdown, tests).
  static void Clear();
};

}  // namespace engine
