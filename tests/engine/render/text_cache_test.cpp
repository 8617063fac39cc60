/*
 * Checks when a text is rendered anew, when an earlier texture is handed out again, and when a
 * line is put together from separate glyphs instead of being rendered whole. The evidence is
 * mostly the cache's counters: a test reads one, asks for texts and compares the difference, so
 * the starting value does not matter. The window's renderer and the cache are shared by the tests;
 * the fixture empties the cache around each test but leaves the window open.
 */
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs without a renderer.
    ASSERT_TRUE(Window::Open({.headless = true}));
    TextCache::Clear();
  }
  // The body's own handles are already gone by now, so this clear finds nothing still held by the
  // test.
  void TearDown() override { TextCache::Clear(); }
  static TextCache::Handle Get(const TextRequest& q) { return TextCache::Get(Window::renderer(), q); }
};

TEST_F(TextCacheTest, ATextIsRenderedOnceForEveryoneWhoAsksTheSameWay) {
  const int before = TextCache::RenderCount();
  auto a = Get({.text = "PLAY NOW", .pixelSize = 40});
  auto b = Get({.text = "PLAY NOW", .pixelSize = 40});
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b) << "one texture serves both";
  EXPECT_EQ(TextCache::RenderCount() - before, 1);
  EXPECT_GT(a->width, 0);
  EXPECT_GT(a->height, 0);

  // Each of these differs in one way from `a`, so each gets a texture of its own.
  const std::vector<TextRequest> others = {
      {.text = "PLAY NOW!", .pixelSize = 40},
      {.text = "PLAY NOW", .pixelSize = 41},
      {.text = "PLAY NOW", .pixelSize = 40, .font = kBoldFont},
      {.text = "PLAY NOW", .pixelSize = 40, .wrapWidth = kWrapAtNewlines},
      {.text = "PLAY NOW", .pixelSize = 40, .wrapWidth = kWrapAtNewlines, .align = TextAlign::Right},
      {.text = "PLAY NOW", .pixelSize = 40, .colour = {255, 0, 0, 255}},
  };
  // The comparison with `a` alone would let two of these share a texture. The total below rules
  // that out: 1 for `a` and 6 here make 7 renders, so the right-aligned text is also separate from
  // the wrapped one it otherwise equals.
  for (size_t i = 0; i < others.size(); ++i) {
    auto t = Get(others[i]);
    ASSERT_TRUE(t) << "case " << i;
    EXPECT_NE(t, a) << "case " << i;
  }
  EXPECT_EQ(TextCache::RenderCount() - before, 1 + static_cast<int>(others.size()));
  // An empty text gives an empty handle, not a texture of no size, so callers must test the handle
  // before using it.
  EXPECT_FALSE(Get({.text = ""})) << "nothing to draw";
}

TEST_F(TextCacheTest, WrappedTextBreaksAtNewlinesAndAtTheWidth) {
  auto oneLine = Get({.text = "a b\nc d", .pixelSize = 30});
  auto lines = Get({.text = "a b\nc d", .pixelSize = 30, .wrapWidth = kWrapAtNewlines});
  auto narrow = Get({.text = "one two three four five six", .pixelSize = 30, .wrapWidth = 120});
  auto wide = Get({.text = "one two three four five six", .pixelSize = 30});
  ASSERT_TRUE(oneLine && lines && narrow && wide);
  // Without a wrap width the newline starts no new line, so `oneLine` is the height of one line.
  // The bound is integer arithmetic: for a height of 35, 35 * 3 / 2 is 52, which two lines exceed
  // and one does not.
  EXPECT_GT(lines->height, oneLine->height * 3 / 2) << "two lines";
  EXPECT_LE(narrow->width, 120);
  EXPECT_GT(narrow->height, wide->height * 2);
}

TEST_F(TextCacheTest, AMissingFontFallsBackToTheSystemFontForEveryCaller) {
  LogCapture log;
  auto t = Get({.text = "Not enough fish coins", .pixelSize = 30, .font = "fonts/NoSuchFont.ttf"});
  ASSERT_TRUE(t) << "the system's DejaVu Sans stands in";
  EXPECT_TRUE(TextCache::Font("fonts/NoSuchFont.ttf", 30));
  EXPECT_EQ(TextCache::Font("fonts/NoSuchFont.ttf", 30), TextCache::Font(kFallbackFont, 30)) << "opened once";
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextCacheTest, ABrokenFontFileIsReportedOnceAndItsTextIsNotDrawn) {
  TempDir dir("fonts");
  // The last entry passes its length because its bytes include zeros: built from the bare literal,
  // the string would end at the first one and repeat the empty case.
  const std::vector<std::pair<std::string, std::string>> files = {
      {dir.File("garbage.ttf"), std::string(4096, '\x5a')},
      {dir.File("empty.ttf"), ""},
      {dir.File("cut.ttf"), std::string("\0\1\0\0\0\x10", 6)},  // a font header and nothing after it
  };
  for (const auto& [path, bytes] : files) {
    {
      // The stream is a temporary, destroyed at the end of this statement, so the bytes are
      // flushed and the file closed before the cache opens it.
      std::ofstream(path, std::ios::binary) << bytes;
    }
    LogCapture log;
    EXPECT_FALSE(Get({.text = "Coins", .pixelSize = 30, .font = path})) << path;
    EXPECT_FALSE(TextCache::Font(path, 30)) << path;
    // Another size of the same broken file must fail without a second report, so the failure is
    // remembered for the path and not for each size.
    EXPECT_FALSE(Get({.text = "Coins", .pixelSize = 20, .font = path})) << path;
    EXPECT_EQ(log.lines().size(), 1u) << path;
    EXPECT_EQ(log.Count("The font " + path + " could not be opened; its text is not drawn."), 1) << path;
  }
}

TEST_F(TextCacheTest, OnlyTheMostRecentTextsNobodyHoldsAreKept) {
  auto held = Get({.text = "held", .pixelSize = 20});
  // Each handle is dropped at once, so these texts compete for the 64 places kept for unheld ones.
  // SCORE: 136 to SCORE: 199 survive; the held text does not use up a place.
  for (int i = 0; i < 200; ++i) Get({.text = "SCORE: " + std::to_string(i), .pixelSize = 20});
  EXPECT_EQ(TextCache::CachedCount(), 65) << "64 and the held one";
  const int renders = TextCache::RenderCount();
  EXPECT_EQ(Get({.text = "held", .pixelSize = 20}), held) << "a held text stays";
  Get({.text = "SCORE: 199", .pixelSize = 20});
  EXPECT_EQ(TextCache::RenderCount(), renders) << "the newest stay";
  Get({.text = "SCORE: 0", .pixelSize = 20});
  EXPECT_EQ(TextCache::RenderCount(), renders + 1) << "the oldest went";
}

// A texture belongs to the renderer it was made with: a handle that outlives the window must
// neither free a texture of the next renderer (which may have the same address) nor be served
// to it.
TEST_F(TextCacheTest, TextsOutliveTheirRendererSafely) {
  auto old = Get({.text = "AD", .pixelSize = 44});
  ASSERT_TRUE(old);
  // The address cannot tell two renderers apart, since a new one may be allocated where the old
  // one was. The generation number changes on reopening and can.
  const uint64_t generation = Window::rendererGeneration();
  Window::Close();
  ASSERT_TRUE(Window::Open({.headless = true}));
  EXPECT_NE(Window::rendererGeneration(), generation);
  EXPECT_FALSE(old->IsFor(Window::renderer())) << "even at the same address";
  const int renders = TextCache::RenderCount();
  auto fresh = Get({.text = "AD", .pixelSize = 44});
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(fresh->IsFor(Window::renderer()));
  EXPECT_EQ(TextCache::RenderCount(), renders + 1) << "rendered again for the new renderer";
  old.reset();
  // `old` had to be released first, or the clear would leave it held. `fresh` is still held, so
  // its texture must survive this, which the copy below confirms.
  TextCache::Clear();  // frees the old one without touching the new renderer
  SDL_Renderer* r = Window::renderer();
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect dst{0, 0, fresh->width, fresh->height};
  EXPECT_EQ(SDL_RenderCopy(r, fresh->texture, nullptr, &dst), 0) << "the held texture still draws";

  // A renderer of the caller's own: its texts are forgotten, not freed, when it goes.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
  SDL_Renderer* own = SDL_CreateSoftwareRenderer(surf);
  ASSERT_TRUE(TextCache::Get(own, {.text = "AD", .pixelSize = 44}));
  const int cached = TextCache::CachedCount();
  // Must come before the renderer is destroyed: SDL frees a renderer's textures along with it, so
  // an entry left in the cache would point to a dead texture.
  TextCache::Forget(own);
  EXPECT_EQ(TextCache::CachedCount(), cached - 1);
  // The software renderer draws into `surf`, so it goes first and the surface after it.
  SDL_DestroyRenderer(own);
  SDL_FreeSurface(surf);
}

}  // namespace

namespace {

// The output pixels after drawing `tex` at (20, 20) over a grey fill.
std::vector<Uint32> DrawnOverGrey(SDL_Texture* tex, int w, int h) {
  SDL_Renderer* r = Window::renderer();
  SDL_SetRenderDrawColor(r, 90, 100, 110, 255);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_Rect dst{20, 20, w, h};
  SDL_RenderCopy(r, tex, nullptr, &dst);
  // A margin of 20 pixels on each side is read back too, so stray pixels outside the text would
  // show. A 100 x 50 text gives 140 x 90 = 12600 pixels, with rows of 560 bytes.
  std::vector<Uint32> px(static_cast<size_t>(w + 40) * (h + 40));
  SDL_Rect area{0, 0, w + 40, h + 40};
  SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, px.data(), (w + 40) * 4);
  return px;
}

// A text drawn for the first time is rendered whole: checking whether its pairs compose renders
// each of them, more than the text costs. A number's pairs (every digit's) are checked at the
// start of the next frame, so that its next values, and new texts made of checked pairs, compose.
TEST_F(TextCacheTest, ANewTextIsRenderedWholeAndANumbersPairsAreCheckedOnTheNextFrame) {
  const TextRequest score{.text = "SCORE: 38", .pixelSize = 48, .wrapWidth = kWrapAtNewlines};
  const int composed = TextCache::ComposedCount(), renders = TextCache::RenderCount();
  auto label = Get(score);
  ASSERT_TRUE(label);
  EXPECT_EQ(TextCache::RenderCount() - renders, 1);
  EXPECT_EQ(TextCache::ComposedCount() - composed, 0) << "rendered whole";
  // Its pairs all occur in the score's text, yet it is rendered whole, because nothing has been
  // checked before the next frame.
  auto title = Get({.text = "SCORE", .pixelSize = 48, .wrapWidth = kWrapAtNewlines});
  EXPECT_EQ(TextCache::ComposedCount() - composed, 0) << "its pairs are not checked yet";

  Loop::Frame(1.0 / 60.0);  // the checks
  auto other = Get({.text = "SCORE: 1", .pixelSize = 48, .wrapWidth = kWrapAtNewlines});
  EXPECT_EQ(TextCache::ComposedCount() - composed, 1) << "a new text of checked pairs is drawn from glyphs";
  TextRequest next = score;
  next.text = "SCORE: 4071";
  // None of the pairs in "4071" occurs in "38". It can be composed only because the check covered
  // all digits, not just those shown.
  label = TextCache::Replace(Window::renderer(), label, next);
  ASSERT_TRUE(label);
  EXPECT_EQ(TextCache::ComposedCount() - composed, 2) << "so is the number's next value";
  // The letters are known from SCORE but the pairs ER, RO, OC and CS are new, and a text without
  // digits does not get its pairs checked ahead.
  auto word = Get({.text = "EROCS", .pixelSize = 48, .wrapWidth = kWrapAtNewlines});
  EXPECT_EQ(TextCache::ComposedCount() - composed, 2) << "a word's pairs wait until it changes";
}

TEST_F(TextCacheTest, ALineDrawnFromTheFontsGlyphsLooksExactlyAsTheFontLibraryRendersIt) {
  struct Case {
    const char* text;
    int wrapWidth;
    SDL_Color colour;
    bool composed;
  };
  const Case cases[] = {
      {"SCORE: 38", kWrapAtNewlines, {255, 255, 255, 255}, true},
      {"SCORE: 39", kWrapAtNewlines, {255, 255, 255, 255}, true},
      {"BEST: 1024", kNoWrap, {255, 214, 90, 255}, true},
      {"7", kWrapAtNewlines, {255, 255, 255, 255}, true},
      {"AVATAR WAVE", kNoWrap, {255, 255, 255, 255}, true},
      {"Ni\xc3\xb1o", kNoWrap, {255, 255, 255, 255}, false},  // beyond ASCII: the font library renders it
      {"Quit the game?", kWrapAtNewlines, {236, 240, 255, 128}, false},  // not at full alpha
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A label changing to the text: drawn from glyphs where it can be.
    auto ours = Get({.text = "-", .pixelSize = 64, .font = kBoldFont, .wrapWidth = c.wrapWidth, .colour = c.colour});
    // Read after the placeholder label is made, so that only the replacement can count as
    // composed.
    const int composed = TextCache::ComposedCount();
    ours = TextCache::Replace(Window::renderer(), ours,
                              {.text = c.text, .pixelSize = 64, .font = kBoldFont, .wrapWidth = c.wrapWidth, .colour = c.colour});
    ASSERT_TRUE(ours && ours->texture);
    EXPECT_EQ(TextCache::ComposedCount() - composed, c.composed ? 1 : 0);
    TTF_Font* font = TextCache::Font(kBoldFont, 64);
    // A wrap length of 0 makes SDL_ttf break at newlines only, which matches kWrapAtNewlines. The
    // font is the cache's own object, so both sides use the same size and settings.
    SDL_Surface* surf = c.wrapWidth == kNoWrap ? TTF_RenderUTF8_Blended(font, c.text, c.colour)
                                               : TTF_RenderUTF8_Blended_Wrapped(font, c.text, c.colour, 0);
    ASSERT_TRUE(surf);
    SDL_Texture* theirs = SDL_CreateTextureFromSurface(Window::renderer(), surf);
    EXPECT_EQ(ours->width, surf->w);
    EXPECT_EQ(ours->height, surf->h);
    // Exact equality with no tolerance: one pixel of wrong spacing or one differing alpha value
    // over the grey fails the case.
    EXPECT_TRUE(DrawnOverGrey(ours->texture, ours->width, ours->height) == DrawnOverGrey(theirs, surf->w, surf->h));
    SDL_DestroyTexture(theirs);
    SDL_FreeSurface(surf);
  }
}

}  // namespace
