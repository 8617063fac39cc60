// Every text on screen (UI labels, house ads, toasts) is rendered through this one cache. Fonts
// open once per (file, pixel size); a font path is looked up under the assets directory, then as
// given, then falls back to the system's DejaVu Sans, and when none opens the text is not drawn
// (one error line per path). Rendered texts are cached by renderer, text, size, font, wrapping,
// alignment and colour; a texture is freed only while the renderer it was made with still lives.
//   auto t = TextCache::Get(renderer, {.text = "PLAY NOW", .pixelSize = 56, .font = kBoldFont});
//   if (t) SDL_RenderCopy(renderer, t->texture, nullptr, &dst);   // t->width x t->height pixels
#pragma once
#include <SDL_pixels.h>

#include <cstdint>
#include <memory>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// The font every text uses unless it names another, and its bold cut (paths under assets/).
inline constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";
// Used when a font file is found neither under the assets directory nor as given.
inline constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// wrapWidth values besides a width in pixels.
inline constexpr int kNoWrap = -1;           // one line, newlines not broken (TTF's plain render)
inline constexpr int kWrapAtNewlines = 0;    // lines break at newlines only

enum class TextAlign { Left, Center, Right };

// What to render. The views are only read during Get.
struct TextRequest {
  std::string_view text;
  int pixelSize = 48;
  std::string_view font = kDefaultFont;
  int wrapWidth = kNoWrap;            // pixels, or kNoWrap / kWrapAtNewlines
  TextAlign align = TextAlign::Left;  // of the lines of a wrapped text
  SDL_Color colour{255, 255, 255, 255};
};

// A rendered text: blended alpha, colour and alpha mods are the drawer's to set (and reset).
struct RenderedText {
  RenderedText() = default;
  RenderedText(const RenderedText&) = delete;
  RenderedText& operator=(const RenderedText&) = delete;
  ~RenderedText();  // frees the texture while its renderer lives
  // True when the texture can be drawn with `r`: made by it, and not by an earlier window renderer
  // that had the same address.
  bool IsFor(SDL_Renderer* r) const;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels
  SDL_Renderer* renderer = nullptr;
  uint64_t rendererGeneration = 0;  // Window::rendererGeneration() when made with the window's renderer
};

class TextCache {
 public:
  using Handle = std::shared_ptr<const RenderedText>;
  // The texture of `request` for `renderer`, rendered on first use; null when the text is empty,
  // no font opens or SDL fails. A handle keeps its texture alive; the cache keeps the most recent
  // ones nobody holds.
  static Handle Get(SDL_Renderer* renderer, const TextRequest& request);
  // Get for a label whose text changes (a score, a countdown), `previous` being its last texture:
  // on a miss, when only the caller and the cache hold `previous`, its entry is made over to
  // `request` and its texture rewritten in place when the size stays (a changing score
  // allocates nothing). `previous` is released either way.
  static Handle Replace(SDL_Renderer* renderer, Handle& previous, const TextRequest& request);
  // The font at `pixelSize`, or null (logged once per path) when no file opens. Open until Clear.
  static TTF_Font* Font(std::string_view path, int pixelSize);
  // Forgets the texts of a renderer the caller is about to destroy or has destroyed itself
  // (not the window's), without freeing them: they go with their renderer.
  static void Forget(SDL_Renderer* renderer);
  // Drops every cached text and closes every font (tests, shutdown).
  static void Clear();
  // Texts the cache holds, and how many times a text was rendered since start-up (tests).
  static int CachedCount();
  static int RenderCount();
  // Renders since the start that were composed from the font's glyphs (tests).
  static int ComposedCount();
};

}  // namespace engine
