// The software renderer's copies drawn without SDL's temporary surfaces, and fills and tinted
// copies drawn in place, give SDL's own pixels;
// turned copies land where SDL's do; a clear under an opaque full-output copy is left out.
#include "engine/render/software_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Screen() sizes its buffer and row length by these, so they must equal the window's output size.
constexpr int kW = 540, kH = 960;

// A w x h texture whose every pixel differs in colour and alpha (so blending and rounding show).
SDL_Texture* Pattern(int w, int h, bool withTransparency = true) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint8 a = withTransparency ? static_cast<Uint8>((x * 37 + y * 11) % 256) : 255;
      // Rows are found through the pitch, since a surface's rows may be longer than w * 4 bytes.
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          SDL_MapRGBA(s->format, static_cast<Uint8>(x * 9), static_cast<Uint8>(y * 7), static_cast<Uint8>((x ^ y) * 5), a);
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(Window::renderer(), s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Pattern's pixels as straight ARGB.
std::vector<Uint32> PatternArgb(int w, int h) {
  // The formulas repeat those of Pattern with transparency and must change together with them.
  // Pixel (1, 2) has alpha 59, red 9, green 14 and blue 15, which packs to 0x3B090E0F.
  std::vector<Uint32> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.push_back(Uint32((x * 37 + y * 11) % 256) << 24 | Uint32(Uint8(x * 9)) << 16 | Uint32(Uint8(y * 7)) << 8 |
                   Uint8((x ^ y) * 5));
  return px;
}

std::vector<Uint32> Screen() {
  std::vector<Uint32> px(static_cast<size_t>(kW) * kH);
  SDL_RenderReadPixels(Window::renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kW * 4);
  return px;
}

// A background of stripes, so what is drawn over it blends with something.
void Backdrop() {
  SDL_Renderer* r = Window::renderer();
  // Without blending the bands replace whatever was there. 120 bands of 8 rows fill all 960, so
  // each drawing starts from the same picture. The blend mode and draw colour stay changed
  // afterwards, and callers set their own.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  for (int y = 0; y < kH; y += 8) {
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(y % 256), 90, static_cast<Uint8>(255 - y % 256), 255);
    SDL_Rect band{0, y, kW, 8};
    SDL_RenderFillRect(r, &band);
  }
}

int Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  // Counts over the length of `a`, so `b` must be at least as long.
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class SoftwareDrawTest : public RenderTest {
 protected:
  void TearDown() override {
    for (SDL_Texture* t : made_) SDL_DestroyTexture(t);
    RenderTest::TearDown();
  }
  // Hands the texture to the fixture, which destroys it in TearDown even when an ASSERT ends the
  // test early.
  SDL_Texture* Keep(SDL_Texture* t) {
    made_.push_back(t);
    return t;
  }
  std::vector<SDL_Texture*> made_;
};

TEST_F(SoftwareDrawTest, CopiesFillsAndTrianglesItDrawsItselfGiveSdlsOwnPixels) {
  SDL_Renderer* r = Window::renderer();
  ASSERT_TRUE(SoftwareDraw::Applies(r));
  SDL_Texture* tex = Keep(Pattern(40, 30));
  struct Case {
    const char* what;
    // With false the case is drawn by SDL as the reference; with true it goes through
    // SoftwareDraw.
    std::function<void(bool viaSoftwareDraw)> draw;
  };
  auto copy = [&](SDL_FRect dst, SDL_Color mod, const SDL_Rect* src = nullptr) {
    // Captures by value because the returned function outlives this call. Only the pointer `src`
    // is copied, so the rectangle behind it must live as long as the cases do.
    return [=](bool via) {
      // Colour and alpha mods stay on the texture between draws, so they are set each time, or the
      // tint of an earlier case would carry over.
      SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex, mod.a);
      if (via) SoftwareDraw::Copy(r, tex, src, &dst);
      else SDL_RenderCopyF(r, tex, src, &dst);
    };
  };
  static const SDL_Rect kRegion{5, 4, 20, 18};
  const SDL_Vertex fan[] = {{{-30, 100}, {255, 0, 0, 200}, {0, 0}},
                            {{200, 60}, {0, 255, 0, 90}, {0, 0}},
                            {{150, 300}, {0, 0, 255, 160}, {0, 0}},
                            {{20, 280}, {255, 255, 0, 30}, {0, 0}}};
  const int fanIdx[] = {0, 1, 2, 0, 2, 3, 1, 3, 2};  // the last triangle overlaps the first two
  auto triangles = [&](SDL_BlendMode blend) {
    return [=, &fan, &fanIdx](bool via) {
      SDL_SetRenderDrawBlendMode(r, blend);
      if (via) SoftwareDraw::Geometry(r, nullptr, fan, 4, fanIdx, 9);
      else SDL_RenderGeometry(r, nullptr, fan, 4, fanIdx, 9);
    };
  };
  auto fill = [&](SDL_FRect rect, SDL_Color c, SDL_BlendMode blend) {
    return [=](bool via) {
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_SetRenderDrawBlendMode(r, blend);
      // The casts cut towards zero: {10.7, -5.5, 300.9, 80.2} becomes {10, -5, 300, 80}, and a
      // width of 0.4 becomes 0.
      const SDL_Rect cut{int(rect.x), int(rect.y), int(rect.w), int(rect.h)};
      // When FillInPlace returns false, the fill goes to SDL instead.
      if (!via || !SoftwareDraw::FillInPlace(r, &cut, {c.r, c.g, c.b, c.a}, blend)) SDL_RenderFillRectF(r, &rect);
    };
  };
  const std::vector<Uint32> argb = PatternArgb(40, 30);
  auto tinted = [&](int x, int y, SDL_Color c, SDL_BlendMode blend) {
    return [=, &argb](bool via) {
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_SetTextureBlendMode(tex, blend);
      // The target has the texture's own size, as the in-place blend does no scaling. At x = 520
      // the copy reaches 560, so the clip takes off its last 20 columns.
      const SDL_Rect dst{x, y, 40, 30}, clip{0, 0, kW, kH};
      if (!via || !SoftwareDraw::BlendInPlace(r, argb.data(), 40, 30, x, y, clip, {c.r, c.g, c.b, c.a}, blend))
        SDL_RenderCopy(r, tex, nullptr, &dst);
      // The other copy cases rely on the texture blending normally and do not set the mode
      // themselves.
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    };
  };
  auto blendedCopy = [&](int x, int y) {
    return [=, &argb](bool via) {
      // No mods are set here, so SDL's reference copy is plain only while the texture is untinted.
      // The case therefore stands first in the table, ahead of those that leave a tint behind. At
      // x = -13 the copy keeps 27 of its 40 columns.
      const SDL_Rect dst{x, y, 40, 30}, clip{0, 0, kW, kH};
      if (!via || !SoftwareDraw::BlendCopyInPlace(r, argb.data(), 40, 30, x, y, clip)) SDL_RenderCopy(r, tex, nullptr, &dst);
    };
  };
  const Case cases[] = {
      {"a copy blended 1:1 from its pixels, over the left edge", blendedCopy(-13, 250)},
      {"a blended fill, cut to whole pixels, over the top edge",
       fill({10.7f, -5.5f, 300.9f, 80.2f}, {200, 30, 90, 140}, SDL_BLENDMODE_BLEND)},
      {"a blended fill less than a pixel wide", fill({400, 300, 0.4f, 50}, {0, 0, 0, 77}, SDL_BLENDMODE_BLEND)},
      {"an added fill", fill({50, 500, 200, 100}, {120, 250, 10, 200}, SDL_BLENDMODE_ADD)},
      {"an unblended fill", fill({-20, 700, 90.5f, 33}, {10, 12, 34, 99}, SDL_BLENDMODE_NONE)},
      {"a tinted copy blended from its pixels, over the right edge",
       tinted(520, 400, {250, 100, 30, 255}, SDL_BLENDMODE_BLEND)},
      {"a tinted, faded copy added from its pixels", tinted(100, 600, {90, 200, 255, 120}, SDL_BLENDMODE_ADD)},
      {"scaled over the left edge", copy({-17.6f, 200.3f, 97.2f, 61.9f}, {255, 255, 255, 255})},
      {"scaled over the bottom edge, tinted and faded", copy({300, 930.5f, 120, 77}, {200, 120, 255, 140})},
      {"a region scaled over the top edge", copy({100.8f, -12, 55, 60}, {255, 255, 255, 255}, &kRegion)},
      {"scaled inside the output", copy({100, 100, 97, 61}, {255, 255, 255, 255})},
      {"blended triangles, overlapping", triangles(SDL_BLENDMODE_BLEND)},
      {"added triangles, overlapping", triangles(SDL_BLENDMODE_ADD)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Backdrop();
    c.draw(false);
    std::vector<Uint32> sdl = Screen();
    for (int pass = 0; pass < 2; ++pass) {  // the second pass draws from what the first kept
      Backdrop();
      c.draw(true);
      EXPECT_EQ(Differing(Screen(), sdl), 0) << "pass " << pass;
    }
  }
  // The renderer is shared with later tests, because the window is opened once and not per test.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

TEST_F(SoftwareDrawTest, ATextureDrawnModulatedAndPlainInTurnGivesSdlsPixelsEachTime) {
  SDL_Renderer* r = Window::renderer();
  SDL_Texture* tex = Keep(Pattern(32, 32));
  // Plain, faded only, coloured only, then plain again, so the texture has to switch back as well
  // as forth.
  const SDL_Color mods[] = {{255, 255, 255, 255}, {255, 255, 255, 120}, {90, 200, 255, 255}, {255, 255, 255, 255}};
  // The counter is not assumed to start at zero here, so only its growth is compared.
  const long long twins = SoftwareDraw::twinsMadeCount();
  for (int round = 0; round < 2; ++round)
    for (const SDL_Color& m : mods) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " mod " << int(m.r) << "," << int(m.g) << ","
                                        << int(m.b) << "," << int(m.a));
      SDL_FRect dst{50, 60, 32, 32};
      SDL_SetTextureColorMod(tex, m.r, m.g, m.b);
      SDL_SetTextureAlphaMod(tex, m.a);
      Backdrop();
      SDL_RenderCopyF(r, tex, nullptr, &dst);
      std::vector<Uint32> sdl = Screen();
      Backdrop();
      SoftwareDraw::Copy(r, tex, nullptr, &dst);
      EXPECT_EQ(Differing(Screen(), sdl), 0);
    }
  // The four mods make three kinds: plain, faded and coloured. One is served by the texture itself
  // and the other two take a twin each; the second round must add none.
  EXPECT_EQ(SoftwareDraw::twinsMadeCount() - twins, 2) << "one twin per further set of copy flags, made once";
}

TEST_F(SoftwareDrawTest, TurnedCopiesQuadsAndBlendsGiveTheSamePixelsEightAtATimeAsOneAtATime) {
  SDL_Renderer* r = Window::renderer();
  // Runs of clear, solid and half-clear texels, eight and more wide, and single odd ones.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 40, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 96; ++x) {
      // Runs are 12 texels wide and shift by one kind every 10 rows: x = 30, y = 15 gives 2 + 1 =
      // 3, the solid kind in which each texel with x + y divisible by 5 has alpha 90.
      const int run = (x / 12 + y / 10) % 4;
      const Uint8 a = run == 0 ? 0 : run == 1 ? 255 : run == 2 ? static_cast<Uint8>(x * 7 + y * 3) : (x + y) % 5 ? 255 : 90;
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          SDL_MapRGBA(s->format, static_cast<Uint8>(x * 5), static_cast<Uint8>(200 - y), static_cast<Uint8>(x ^ y), a);
    }
  SDL_Texture* tex = Keep(SDL_CreateTextureFromSurface(r, s));
  // The in-place blends take bare ARGB words and not a texture, so the same pixels are also kept
  // in that order. They are copied row by row because the surface's pitch may be wider than 96 *
  // 4.
  SDL_Surface* straight = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<Uint32> argb(96 * 40);
  for (int y = 0; y < 40; ++y)
    std::memcpy(&argb[y * 96], static_cast<Uint8*>(straight->pixels) + y * straight->pitch, 96 * 4);
  SDL_FreeSurface(straight);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Puts all the shapes into one picture over a fresh backdrop, so two calls differ only by the
  // step width in force.
  auto draw = [&] {
    Backdrop();
    // Its pixels blended 1:1, plain and tinted, cut by the left edge to an odd width.
    const SDL_Rect all{0, 0, kW, kH};
    // At x = -5 the left edge leaves 91 columns: eleven steps of eight and a rest of three.
    SoftwareDraw::BlendInPlace(r, argb.data(), 96, 40, -5, 500, all);
    SoftwareDraw::BlendInPlace(r, argb.data(), 96, 40, 201, 561, all, {250, 100, 30, 200}, SDL_BLENDMODE_BLEND);
    // The angle also shifts the target, so the copies start at different places, some between
    // pixels: 0.5 degrees starts at (100.5, 301).
    for (double angle : {0.5, 23.0, 180.0, -71.0}) {
      const SDL_FRect dst{100 + static_cast<float>(angle), 300 + static_cast<float>(angle) * 2, 170.3f, 61.7f};
      SoftwareDraw::CopyEx(r, tex, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
    const SDL_Vertex v[4] = {{{40, 700}, {255, 255, 255, 255}, {0, 0}}, {{300, 650}, {255, 255, 255, 255}, {1, 0}},
                             {{330, 820}, {255, 255, 255, 255}, {1, 1}}, {{70, 870}, {255, 255, 255, 255}, {0, 1}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    SoftwareDraw::Geometry(r, tex, v, 4, quad, 6);
    // Upright: at the texture's size (its last texels end the rows), shrunk, and enlarged with
    // the texture mirrored, so eight pixels' texels lie in one row, or do not.
    for (const SDL_FRect& d : {SDL_FRect{400, 100, 96, 40}, SDL_FRect{400, 200, 61, 23}, SDL_FRect{400, 300, 170, 61}}) {
      // Only the third, enlarged rectangle has y = 300. There u runs from 1 down to 0, so the
      // texture is read from right to left.
      const float u0 = d.y == 300 ? 1.f : 0.f, u1 = 1.f - u0;
      const SDL_Vertex up[4] = {{{d.x, d.y}, {255, 255, 255, 255}, {u0, 0}},
                                {{d.x + d.w, d.y}, {255, 255, 255, 255}, {u1, 0}},
                                {{d.x + d.w, d.y + d.h}, {255, 255, 255, 255}, {u1, 1}},
                                {{d.x, d.y + d.h}, {255, 255, 255, 255}, {u0, 1}}};
      SoftwareDraw::Geometry(r, tex, up, 4, quad, 6);
    }
    return Screen();
  };
  const bool wide = SoftwareDraw::UseWideSteps(false);
  const std::vector<Uint32> narrow = draw();
  // Switched back on before a possible skip, so that later tests do not run with the narrow steps.
  SoftwareDraw::UseWideSteps(true);
  if (!wide) GTEST_SKIP() << "this processor has no eight-wide steps";
  EXPECT_EQ(Differing(draw(), narrow), 0);
}

TEST_F(SoftwareDrawTest, ATurnedCopyLandsWhereSdlsDoesAndTurnsClockwise) {
  SDL_Renderer* r = Window::renderer();
  // Opaque, so that what the bar covers shows over the black clear whatever the texel's place in
  // the pattern's alpha.
  SDL_Texture* tex = Keep(Pattern(60, 12, false));
  const SDL_FRect dst{200, 400, 120, 24};
  // The centre counts from the target's top left corner, so the bar turns about (200 + 60, 400 +
  // 12) = (260, 412) in the output.
  const SDL_FPoint centre{60, 12};
  auto covered = [&](const std::vector<Uint32>& px) {
    std::vector<bool> m(px.size());
    // Opaque black in ABGR order is 0xff000000, the colour the output is cleared to; any other
    // word counts as covered.
    for (size_t i = 0; i < px.size(); ++i) m[i] = px[i] != 0xff000000u;
    return m;
  };
  for (double angle : {30.0, 90.0, -135.0}) {
    SCOPED_TRACE(angle);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopyExF(r, tex, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
    std::vector<bool> sdl = covered(Screen());
    SDL_RenderClear(r);
    SoftwareDraw::CopyEx(r, tex, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
    std::vector<bool> ours = covered(Screen());
    int area = 0, apart = 0;
    // Counts SDL's covered pixels in `area` and, after the comma, the pixels covered by just one
    // of the two in `apart`.
    for (size_t i = 0; i < sdl.size(); ++i) area += sdl[i], apart += sdl[i] != ours[i];
    // The bar has 120 * 24 = 2880 pixels. The lower limit makes sure that the comparison is not
    // between two nearly empty pictures.
    ASSERT_GT(area, 2000);
    // The two rasterise the edges differently by a pixel at most: the edge band of a 120 x 24 bar.
    EXPECT_LT(apart, 2 * (120 + 24) + 8) << "of " << area << " covered pixels";
  }
  // Turned 90 degrees clockwise about its middle, the long bar stands upright.
  SDL_RenderClear(r);
  SoftwareDraw::CopyEx(r, tex, nullptr, &dst, 90, &centre, SDL_FLIP_NONE);
  std::vector<bool> m = covered(Screen());
  // The mask is indexed as row * kW + column. The upright bar spans x 248 to 272 and y 352 to 472,
  // so (260, 462) lies in it and (310, 412) does not.
  EXPECT_TRUE(m[static_cast<size_t>(412 + 50) * kW + 260]) << "50 px below the middle";
  EXPECT_FALSE(m[static_cast<size_t>(412) * kW + 260 + 50]) << "50 px right of the middle";
}

TEST_F(SoftwareDrawTest, KeptPicturesGoWithTheirTexture) {
  SDL_Renderer* r = Window::renderer();
  // Not handed to Keep, because the test destroys this texture itself.
  SDL_Texture* tex = Pattern(40, 30);
  // Twice the texture's size and over the left edge, so a scaled picture is made and kept.
  SDL_FRect over{-10, 10, 80, 60};
  SoftwareDraw::Copy(r, tex, nullptr, &over);
  // This is the full count and not a difference, so no picture may be left from an earlier test.
  EXPECT_EQ(SoftwareDraw::keptCount(), 1);
  SoftwareDraw::Copy(r, tex, nullptr, &over);
  EXPECT_EQ(SoftwareDraw::keptCount(), 1) << "the same size is drawn from the same picture";
  DrawList::TextureChanged(tex);  // as every owner of a texture says before freeing it
  SDL_DestroyTexture(tex);
  EXPECT_EQ(SoftwareDraw::keptCount(), 0);
}

TEST_F(SoftwareDrawTest, AClearIsLeftOutOnlyUnderAnOpaqueCopyOfTheWholeOutput) {
  SDL_Renderer* r = Window::renderer();
  auto opaque = Texture::Load("sprites/background.png");  // 540 x 960, no transparent pixel
  auto holed = Texture::Load("sprites/planet_3.png");
  ASSERT_TRUE(opaque && holed && opaque->sdl() && holed->sdl());
  EXPECT_TRUE(Texture::IsOpaque(opaque->sdl()));
  EXPECT_FALSE(Texture::IsOpaque(holed->sdl()));
  struct Case {
    const char* what;
    SDL_Texture* tex;
    SDL_FRect dst;
    Uint8 alpha;
    bool skipped;
  };
  // The second case reaches past each side: x from -20.5 to 560.5 and y from -3 to 966. An alpha
  // of 254 already lets a little of the clear colour through, and a column left bare shows it
  // whole, so the clear must stay in both.
  const Case cases[] = {
      {"opaque, the whole output", opaque->sdl(), {0, 0, kW, kH}, 255, true},
      {"opaque, scaled past every edge", opaque->sdl(), {-20.5f, -3, kW + 41, kH + 9}, 255, true},
      {"opaque but faded", opaque->sdl(), {0, 0, kW, kH}, 254, false},
      {"opaque, a pixel short on the right", opaque->sdl(), {0, 0, kW - 1, kH}, 255, false},
      {"with transparent pixels", holed->sdl(), {0, 0, kW, kH}, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Uint32> sdlPixels;
    // SDL's pass has to come first, since it fills the pixels that the pass through the list is
    // compared with.
    for (bool viaList : {false, true}) {
      SDL_SetTextureAlphaMod(c.tex, c.alpha);
      const long long skipped = DrawList::clearsSkipped();
      if (viaList) Backdrop();  // what the last frame left: a clear that is left out must not let it show
      // Set after Backdrop, which changes the draw colour. Both passes clear to this same magenta,
      // so a clear wrongly left out shows as stripes.
      SDL_SetRenderDrawColor(r, 250, 0, 250, 255);
      if (viaList) {
        DrawList::Begin();
        DrawList::Clear(r);
        DrawList::Copy(r, c.tex, nullptr, &c.dst);
        // Forced, so the frame is drawn even if it matches the last one sent.
        DrawList::Submit(r, true);
        EXPECT_EQ(DrawList::clearsSkipped() - skipped, c.skipped ? 1 : 0);
        EXPECT_EQ(Differing(Screen(), sdlPixels), 0) << "the frame looks as it does with the clear";
      } else {
        SDL_RenderClear(r);
        SDL_RenderCopyF(r, c.tex, nullptr, &c.dst);
        sdlPixels = Screen();
      }
    }
    // Loaded textures are shared by path, so the fade must not stay on them for the next case or
    // another user.
    SDL_SetTextureAlphaMod(c.tex, 255);
  }
}

}  // namespace
