#include "engine/render/draw_list.h"
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"

namespace engine {
namespace {

// Texts kept when nobody holds them any more (a label's old score, last frame's countdown).
constexpr size_t kMaxUnheldTexts = 64;
// Font files up to this size are held in memory while open; a larger one is read from its file.
constexpr Sint64 kMaxFontBytes = 32 << 20;

uint32_t Pack(SDL_Color c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

struct Key {
  SDL_Renderer* renderer;
  uint64_t generation;
  std::string text;
  std::string font;
  int pixelSize;
  int wrapWidth;
  TextAlign align;
  uint32_t colour;
};

// Looked up without building strings, so a hit allocates nothing.
struct KeyView {
  SDL_Renderer* renderer;
  uint64_t generation;
  std::string_view text;
  std::string_view font;
  int pixelSize;
  int wrapWidth;
  TextAlign align;
  uint32_t colour;
};

struct KeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::make_tuple(a.renderer, a.generation, a.pixelSize, a.wrapWidth, a.align, a.colour,
                           std::string_view(a.text), std::string_view(a.font)) <
           std::make_tuple(b.renderer, b.generation, b.pixelSize, b.wrapWidth, b.align, b.colour,
                           std::string_view(b.text), std::string_view(b.font));
  }
};

struct Entry {
  std::shared_ptr<RenderedText> text;
  uint64_t lastUse = 0;
};

// One character's coverage in a font, as the font library's blended render gives it: a box as
// high as the font, one alpha byte per pixel.
struct Glyph {
  int w = 0, h = 0;
  std::vector<Uint8> alpha;
};

// Fonts by (file, pixels), looked up by a view of the file name: a lookup allocates nothing.
struct FontLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::make_tuple(std::string_view(a.first), a.second) < std::make_tuple(std::string_view(b.first), b.second);
  }
};

struct State {
  std::map<std::pair<std::string, int>, TTF_Font*, FontLess> fonts;  // (file opened, pixels)
  std::map<std::pair<TTF_Font*, char>, Glyph> glyphs;  // empty alpha: the glyph cannot be composed
  // Pairs of characters in a font whose composition was checked against the font library's own
  // render of the pair: true when they came out the same.
  std::map<std::tuple<TTF_Font*, bool, char, char>, bool> pairs;  // (font, wrapped render, pair)
  std::vector<Uint32> composed;  // reused: the pixels of a composed line
  // Texts with numbers first drawn whole, whose pairs are checked at the start of the next frame
  // (font, wrapped, text).
  std::vector<std::tuple<TTF_Font*, bool, std::string>> checkLater;
  bool checksLaterHooked = false;  // the frame hook that runs them is in place
  std::map<std::string, std::string, std::less<>> resolved;              // asked path -> file ("" none)
  std::set<std::string, std::less<>> failed;                             // paths logged as unusable
  // Each font file's bytes, read once: every size of it is opened from memory (the font library
  // reads a file through many small seeks and reads otherwise). They outlive the fonts open on them.
  std::map<std::string, std::vector<unsigned char>, std::less<>> fontBytes;
  bool ttfFailed = false;
  bool closesAtExit = false;  // the shutdown hook is in place
  std::map<Key, Entry, KeyLess> texts;
  // The last text dropped to make room, kept with its key's strings and its RenderedText, so the
  // next new text (a score label changing) reuses them instead of allocating.
  std::map<Key, Entry, KeyLess>::node_type spare;
  uint64_t uses = 0;
  int renders = 0;
  int composedRenders = 0;
};

State& S() {
  static State* s = new State();  // process lifetime: handles may be released after main returns
  return *s;
}

// Under the assets directory, then as given, then the system font; "" when none exists.
const std::string& Resolve(std::string_view path) {
  auto& s = S();
  if (auto it = s.resolved.find(path); it != s.resolved.end()) return it->second;
  std::error_code ec;
  std::string file;
  std::string underAssets = Assets::Path(path);
  if (std::filesystem::exists(underAssets, ec)) file = underAssets;
  else if (std::filesystem::exists(std::string(path), ec)) file = std::string(path);
  else if (std::filesystem::exists(kFallbackFont, ec)) file = kFallbackFont;
  return s.resolved.emplace(std::string(path), std::move(file)).first->second;
}

// The bytes of a font file, read on first use; null when it is too large or cannot be read whole.
const std::vector<unsigned char>* FontBytes(const std::string& file) {
  auto& s = S();
  if (auto it = s.fontBytes.find(file); it != s.fontBytes.end()) return &it->second;
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  const Sint64 size = in ? SDL_RWsize(in) : -1;
  if (size <= 0 || size > kMaxFontBytes) {
    if (in) SDL_RWclose(in);
    return nullptr;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  const bool whole = SDL_RWread(in, bytes.data(), 1, bytes.size()) == bytes.size();
  SDL_RWclose(in);
  if (!whole) return nullptr;
  return &s.fontBytes.emplace(file, std::move(bytes)).first->second;
}

// Makes room for one more: drops the least recently used texts nobody holds until fewer than
// kMaxUnheldTexts are left.
void MakeRoom() {
  auto& s = S();
  size_t unheld = 0;
  for (auto& [key, e] : s.texts) unheld += e.text.use_count() == 1;
  while (unheld >= kMaxUnheldTexts) {
    auto oldest = s.texts.end();
    for (auto it = s.texts.begin(); it != s.texts.end(); ++it)
      if (it->second.text.use_count() == 1 && (oldest == s.texts.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    s.spare = s.texts.extract(oldest);
    --unheld;
  }
}

// Frees `t`'s texture while the renderer that made it lives (a renderer destroys its textures
// with it), leaving `t` empty.
void ReleaseTexture(RenderedText& t) {
  if (t.texture && t.renderer && t.renderer == Window::renderer() && t.rendererGeneration == Window::rendererGeneration()) {
    DrawList::TextureChanged(t.texture);
    SDL_DestroyTexture(t.texture);
  }
  t.texture = nullptr;
}

const Glyph& GlyphOf(TTF_Font* font, char ch) {
  auto& s = S();
  auto [it, made] = s.glyphs.try_emplace({font, ch});
  if (!made) return it->second;
  Glyph& g = it->second;
  SDL_Surface* surf = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(static_cast<unsigned char>(ch)), {255, 255, 255, 255});
  if (surf && surf->format->format == SDL_PIXELFORMAT_ARGB8888 && surf->h == TTF_FontHeight(font) && !SDL_MUSTLOCK(surf)) {
    g.w = surf->w;
    g.h = surf->h;
    g.alpha.resize(static_cast<size_t>(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        g.alpha[static_cast<size_t>(y) * g.w + x] =
            static_cast<Uint8>(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch)[x] >> 24);
  }
  if (surf) SDL_FreeSurface(surf);
  return g;
}

// Composes a line of `text` into `out` (width x height, colour everywhere, alpha the union of the
// glyphs' coverage, as the font library's blended render makes it); false when some glyph is
// missing. `out` is reused.
bool ComposeLine(TTF_Font* font, std::string_view text, SDL_Color colour, std::vector<Uint32>& out, int& width,
                 int& height) {
  width = 0;
  height = TTF_FontHeight(font);
  for (char ch : text) {
    const Glyph& g = GlyphOf(font, ch);
    if (g.alpha.empty()) return false;
    width += g.w;
  }
  if (width <= 0 || height <= 0) return false;
  const Uint32 rgb = static_cast<Uint32>(colour.r) << 16 | static_cast<Uint32>(colour.g) << 8 | colour.b;
  out.assign(static_cast<size_t>(width) * height, rgb);
  int x0 = 0;
  for (char ch : text) {
    const Glyph& g = GlyphOf(font, ch);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) out[static_cast<size_t>(y) * width + x0 + x] |= static_cast<Uint32>(g.alpha[static_cast<size_t>(y) * g.w + x]) << 24;
    x0 += g.w;
  }
  return true;
}

// True when the glyphs of `a` then `b` composed side by side are exactly the font library's
// render of the two (no kerning between them, nothing overhanging), plain or wrapped at newlines;
// checked once per pair.
bool CheckPair(TTF_Font* font, bool wrapped, char a, char b) {
  auto& s = S();
  auto [it, made] = s.pairs.try_emplace({font, wrapped, a, b}, false);
  if (!made) return it->second;
  const char pair[3] = {a, b, 0};
  SDL_Surface* surf = wrapped ? TTF_RenderUTF8_Blended_Wrapped(font, pair, {255, 255, 255, 255}, 0)
                              : TTF_RenderUTF8_Blended(font, pair, {255, 255, 255, 255});
  std::vector<Uint32> mine;
  int w = 0, h = 0;
  bool same = surf && surf->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surf) &&
              ComposeLine(font, std::string_view(pair, 2), {255, 255, 255, 255}, mine, w, h) && surf->w == w && surf->h == h;
  for (int y = 0; same && y < h; ++y)
    same = std::memcmp(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch, mine.data() + static_cast<size_t>(y) * w,
                       static_cast<size_t>(w) * 4) == 0;
  if (surf) SDL_FreeSurface(surf);
  return it->second = same;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// CheckPair, with numbers in mind: a label showing a number soon shows the others, so the first
// pair with a digit in a font also checks every pair of digits, and a pair's digit is checked
// with every other digit in its place. A score counting up then meets only known pairs (the
// checks render, which allocates) after the first value, usually drawn as its scene loads.
bool PairComposes(TTF_Font* font, bool wrapped, char a, char b) {
  auto& s = S();
  if (auto it = s.pairs.find({font, wrapped, a, b}); it != s.pairs.end()) return it->second;
  if (IsDigit(a) || IsDigit(b)) {
    if (s.pairs.find({font, wrapped, '0', '0'}) == s.pairs.end())
      for (char x = '0'; x <= '9'; ++x)
        for (char y = '0'; y <= '9'; ++y) CheckPair(font, wrapped, x, y);
    for (char d = '0'; d <= '9'; ++d) CheckPair(font, wrapped, IsDigit(a) ? d : a, IsDigit(b) ? d : b);
  }
  return CheckPair(font, wrapped, a, b);
}

// A one-line text of printable ASCII at full alpha (plain, or wrapped at newlines only and
// having none): the kind that can be drawn from the font's glyphs.
bool OfComposableKind(const TextRequest& q) {
  if ((q.wrapWidth != kNoWrap && q.wrapWidth != kWrapAtNewlines) || q.colour.a != 255 || q.text.empty()) return false;
  for (char ch : q.text)
    if (ch < 0x20 || ch > 0x7e) return false;
  return true;
}

// True when `composes(a, b)` holds for every neighbouring pair of `text` (not empty; for one
// character: it and a space).
template <typename Fn>
bool EveryPair(std::string_view text, Fn&& composes) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (!composes(text[i], text[i + 1])) return false;
  return text.size() > 1 || composes(text[0], ' ');
}

// A text of that kind whose every neighbouring pair composes: it is drawn from the font's glyphs,
// the same pixels without a render of its own (a score label changing every few frames allocates
// nothing once its digits were seen). Pairs not checked yet are checked now (they render).
bool Composable(TTF_Font* font, const TextRequest& q) {
  const bool wrapped = q.wrapWidth == kWrapAtNewlines;
  return OfComposableKind(q) && EveryPair(q.text, [&](char a, char b) { return PairComposes(font, wrapped, a, b); });
}

// The same from pairs already checked only: false as soon as one is not.
bool KnownComposable(TTF_Font* font, const TextRequest& q) {
  const auto& pairs = S().pairs;
  const bool wrapped = q.wrapWidth == kWrapAtNewlines;
  return OfComposableKind(q) && EveryPair(q.text, [&](char a, char b) {
           auto it = pairs.find({font, wrapped, a, b});
           return it != pairs.end() && it->second;
         });
}

// A text with a number, first drawn whole: its pairs (and so every digit's) are checked at the
// start of the next frame, off the frame that first shows it, so that the number's next values
// compose.
void CheckPairsLater(TTF_Font* font, const TextRequest& q) {
  auto& s = S();
  if (!OfComposableKind(q) || std::none_of(q.text.begin(), q.text.end(), IsDigit)) return;
  if (!s.checksLaterHooked) {
    s.checksLaterHooked = true;
    Loop::hooks().beginFrame.push_back([] {
      auto& st = S();
      for (const auto& [f, wrapped, text] : st.checkLater)
        EveryPair(text, [f = f, w = wrapped](char a, char b) { return PairComposes(f, w, a, b); });
      st.checkLater.clear();
    });
  }
  s.checkLater.emplace_back(font, q.wrapWidth == kWrapAtNewlines, std::string(q.text));
}

// Puts a composed line into `out`: into its texture when that has the size (no allocation),
// else into a new one. False when no texture could be had.
bool UploadComposed(RenderedText& out, SDL_Renderer* r, const std::vector<Uint32>& px, int w, int h) {
  const bool reuse = out.texture && out.IsFor(r) && out.width == w && out.height == h;
  if (!reuse) {
    ReleaseTexture(out);
    out.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!out.texture) return false;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(out.texture, nullptr, px.data(), w * 4);
  // Rewritten in place: what was made from the old pixels is remade in the textures it has.
  if (reuse) DrawList::TexturePixelsChanged(out.texture);
  else DrawList::TextureChanged(out.texture);
  out.width = w;
  out.height = h;
  out.renderer = r;
  out.rendererGeneration = r == Window::renderer() ? Window::rendererGeneration() : 0;
  return true;
}

// Renders `q` into `out` (whatever it held is released or overwritten); false when nothing could
// be drawn. A text `changing` from another is composed from glyphs when it can be, its pairs
// checked now; one drawn for the first time only when its pairs are known to compose (checking
// them renders each, which would cost the first frame more than the whole text).
bool Render(RenderedText& out, SDL_Renderer* r, const TextRequest& q, bool changing) {
  TTF_Font* font = TextCache::Font(q.font, q.pixelSize);
  if (!font) {
    ReleaseTexture(out);
    return false;
  }
  const bool composable = changing ? Composable(font, q) : KnownComposable(font, q);
  if (!composable && !changing) CheckPairsLater(font, q);
  if (composable) {
    auto& composed = S().composed;
    int w = 0, h = 0;
    if (ComposeLine(font, q.text, q.colour, composed, w, h) && UploadComposed(out, r, composed, w, h)) {
      ++S().renders;
      ++S().composedRenders;
      return true;
    }
  }
  ReleaseTexture(out);
  SDL_Surface* surf = nullptr;
  static std::string text;  // reused: the font library wants a terminated string
  text.assign(q.text);
  if (q.wrapWidth == kNoWrap) {
    surf = TTF_RenderUTF8_Blended(font, text.c_str(), q.colour);
  } else {
    // The alignment is the font's state: set it for every wrapped render.
    TTF_SetFontWrappedAlign(font, q.align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : q.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                 : TTF_WRAPPED_ALIGN_RIGHT);
    surf = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), q.colour, static_cast<Uint32>(q.wrapWidth));
  }
  if (!surf) return false;
  out.texture = SDL_CreateTextureFromSurface(r, surf);
  DrawList::TextureChanged(out.texture);
  out.width = surf->w;
  out.height = surf->h;
  SDL_FreeSurface(surf);
  if (!out.texture) return false;
  SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
  out.renderer = r;
  out.rendererGeneration = r == Window::renderer() ? Window::rendererGeneration() : 0;
  ++S().renders;
  return true;
}

}  // namespace

RenderedText::~RenderedText() { ReleaseTexture(*this); }

bool RenderedText::IsFor(SDL_Renderer* r) const {
  if (!r || renderer != r) return false;
  return rendererGeneration == (r == Window::renderer() ? Window::rendererGeneration() : 0);
}

namespace {

using Node = std::map<Key, Entry, KeyLess>::node_type;

// Renders `request` into the entry held by `node` (its key strings, its RenderedText and, when
// the size allows, its texture are reused), then puts the entry back under its new key. Null,
// with the node dropped, when nothing could be drawn. `changing`: as for Render.
TextCache::Handle Remake(Node& node, SDL_Renderer* renderer, const KeyView& view, const TextRequest& request,
                         bool changing) {
  auto& s = S();
  std::shared_ptr<RenderedText> made = std::move(node.mapped().text);
  if (!Render(*made, renderer, request, changing)) {
    node = {};
    return nullptr;
  }
  Key& key = node.key();
  key.renderer = renderer;
  key.generation = view.generation;
  key.text.assign(request.text);
  key.font.assign(request.font);
  key.pixelSize = request.pixelSize;
  key.wrapWidth = request.wrapWidth;
  key.align = request.align;
  key.colour = view.colour;
  node.mapped() = Entry{made, ++s.uses};
  s.texts.insert(std::move(node));
  return made;
}

KeyView ViewOf(SDL_Renderer* renderer, const TextRequest& request) {
  const uint64_t generation = renderer == Window::renderer() ? Window::rendererGeneration() : 0;
  return {renderer, generation, request.text, request.font, request.pixelSize,
          request.wrapWidth, request.align, Pack(request.colour)};
}

// The cached text for `view`, marked as used now; null when there is none.
TextCache::Handle Find(const KeyView& view) {
  auto& s = S();
  auto it = s.texts.find(view);
  if (it == s.texts.end()) return nullptr;
  it->second.lastUse = ++s.uses;
  return it->second.text;
}

// Get, for a text drawn for the first time or `changing` from another (see Render).
TextCache::Handle GetText(SDL_Renderer* renderer, const TextRequest& request, bool changing) {
  if (!renderer || request.text.empty() || request.pixelSize <= 0) return nullptr;
  auto& s = S();
  const KeyView view = ViewOf(renderer, request);
  if (TextCache::Handle hit = Find(view)) return hit;
  MakeRoom();
  if (s.spare) return Remake(s.spare, renderer, view, request, changing);  // no allocation
  auto made = std::make_shared<RenderedText>();
  if (!Render(*made, renderer, request, changing)) return nullptr;
  Key key{renderer, view.generation, std::string(request.text), std::string(request.font), request.pixelSize,
          request.wrapWidth, request.align, view.colour};
  s.texts.emplace(std::move(key), Entry{made, ++s.uses});
  return made;
}

}  // namespace

TextCache::Handle TextCache::Get(SDL_Renderer* renderer, const TextRequest& request) {
  return GetText(renderer, request, false);
}

TextCache::Handle TextCache::Replace(SDL_Renderer* renderer, Handle& previous, const TextRequest& request) {
  if (!previous || !renderer || request.text.empty() || request.pixelSize <= 0) {
    previous.reset();
    return Get(renderer, request);
  }
  auto& s = S();
  const KeyView view = ViewOf(renderer, request);
  if (Handle hit = Find(view)) {
    previous.reset();
    return hit;
  }
  auto it = s.texts.begin();
  while (it != s.texts.end() && it->second.text != previous) ++it;
  const bool onlyOurs = it != s.texts.end() && it->second.text.use_count() == 2 && it->first.renderer == renderer &&
                        it->first.generation == view.generation;
  previous.reset();
  if (!onlyOurs) return GetText(renderer, request, true);
  Node node = s.texts.extract(it);
  return Remake(node, renderer, view, request, true);
}

TTF_Font* TextCache::Font(std::string_view path, int pixelSize) {
  auto& s = S();
  if (s.ttfFailed || pixelSize <= 0) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Debug::LogError(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
    s.ttfFailed = true;
    return nullptr;
  }
  if (!s.closesAtExit) {
    // At exit the texts go while their renderer still lives, and the fonts close (the font
    // library itself stays up).
    s.closesAtExit = true;
    Loop::hooks().shutdown.push_back([] {
      Clear();
      S().closesAtExit = false;
    });
  }
  const std::string& file = Resolve(path);
  if (auto it = s.fonts.find(std::make_pair(std::string_view(file), pixelSize)); it != s.fonts.end()) return it->second;
  if (s.failed.count(path)) return nullptr;
  TTF_Font* f = nullptr;
  if (!file.empty()) {
    if (const std::vector<unsigned char>* bytes = FontBytes(file))
      f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, pixelSize);
    else f = TTF_OpenFont(file.c_str(), pixelSize);  // too large to hold, or unreadable: the library says which
  }
  if (!f) {
    Debug::LogError("The font " + std::string(path) + " could not be opened; its text is not drawn.");
    s.failed.emplace(path);
    return nullptr;
  }
  s.fonts.emplace(std::make_pair(file, pixelSize), f);
  return f;
}

void TextCache::Forget(SDL_Renderer* renderer) {
  auto& s = S();
  std::erase_if(s.texts, [renderer](auto& kv) {
    if (kv.first.renderer != renderer) return false;
    kv.second.text->renderer = nullptr;  // not ours to free any more
    return true;
  });
  if (s.spare && s.spare.key().renderer == renderer) {
    s.spare.mapped().text->renderer = nullptr;
    s.spare = {};
  }
}

void TextCache::Clear() {
  auto& s = S();
  s.texts.clear();
  s.spare = {};
  for (auto& [key, f] : s.fonts) TTF_CloseFont(f);
  s.fonts.clear();
  s.fontBytes.clear();
  s.glyphs.clear();
  s.pairs.clear();
  s.checkLater.clear();
  s.resolved.clear();
  s.failed.clear();
  s.ttfFailed = false;
}

int TextCache::CachedCount() { return static_cast<int>(S().texts.size()); }
int TextCache::RenderCount() { return S().renders; }
int TextCache::ComposedCount() { return S().composedRenders; }

}  // namespace engine
