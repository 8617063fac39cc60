/*
 * Draws UI elements with the real renderer and judges them by the pixels read back. Each test
 * builds a canvas, changes fields on its elements, then calls DrawAndRead, which clears, draws and
 * returns the frame. That call also stores the frame size in w and h, which the tests use to index
 * pixels, so it has to come first. Radial fill, alpha multiplication and the reuse of rendered
 * text are covered.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/window.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class GraphicsTest : public UiTest {
 protected:
  // Clears to black, draws the canvas, reads the frame back (RGBA, 540x960, top row first).
  std::vector<uint32_t> DrawAndRead(Canvas* canvas) {
    // Fetched on each call and not kept, so drawing still works after the window has been closed
    // and opened again.
    SDL_Renderer* r = Window::renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    canvas->Draw(r);
    w = Window::width();
    h = Window::height();
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    // Reads before any present, since the back buffer's contents are not dependable after one. The
    // pitch is w * 4 because the vector has no row padding.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4);
    return px;
  }
  // In ABGR8888 the red channel is the lowest byte of the 32-bit value.
  static int Red(uint32_t p) { return p & 0xff; }
  int w = 0, h = 0;
};

// A white ring (alpha outside it 0) of the given size, as a texture.
std::shared_ptr<Sprite> RingSprite(int size, float inner, float outer) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* p = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures from the pixel's centre, hence the 0.5. Below, d becomes a fraction of the half
      // size: 0 in the middle, 1 at the edge's midpoint and more in the corners.
      float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
      float d = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
      // Rows are stepped by pitch, which may exceed the width. Pixels off the ring stay white with
      // zero alpha, so blending between neighbours at the rim fades the ring without darkening it.
      p[y * (s->pitch / 4) + x] = (d >= inner && d <= outer) ? 0xffffffffu : 0x00ffffffu;
    }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(Window::renderer(), s);
  // The texture has its own copy of the pixels, so the surface can go now.
  SDL_FreeSurface(s);
  return Sprite::Create(Texture::Adopt(tex, size, size), Rect{0, 0, static_cast<float>(size), static_cast<float>(size)});
}

TEST_F(GraphicsTest, RadialFillDrawsItsShareOfTheRingFromTheBottomClockwise) {
  Canvas* canvas = Ui::CreateCanvas("Canvas", 0);
  Image* ring = Ui::CreateImage("Ring", canvas->transform(), {.size = {800, 800}}, {});  // 400 px on screen
  ring->sprite = RingSprite(256, 0.6f, 0.95f);
  ring->color = Color{1, 0, 0, 1};
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;

  auto count = [&](float amount, int quadrant[4]) {
    ring->fillAmount = amount;
    auto px = DrawAndRead(canvas);
    int lit = 0;
    for (int k = 0; k < 4; ++k) quadrant[k] = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Red(px[static_cast<size_t>(y) * w + x]) > 128) {
          ++lit;
          bool left = x < w / 2, top = y < h / 2;  // screen rows: top first
          // The sum packs two choices into one index: bottom adds 2 and right adds 1, so bottom
          // right is 3.
          quadrant[(top ? 0 : 2) + (left ? 0 : 1)]++;  // 0 TL, 1 TR, 2 BL, 3 BR
        }
    return lit;
  };
  int q[4];
  int full = count(1.0f, q);
  // A ring 400 px across covers about pi * 200 * 200 * (0.95 * 0.95 - 0.6 * 0.6), or 68,000
  // pixels, which leaves room for soft edges.
  ASSERT_GT(full, 50000) << "the ring is drawn";
  for (float amount : {0.1f, 0.25f, 0.5f, 0.8f}) {
    int lit = count(amount, q);
    // Compares with the full ring's own count, so edge pixels lost to the threshold largely cancel
    // out.
    EXPECT_NEAR(static_cast<float>(lit) / full, amount, 0.015f) << "fill " << amount;
  }
  // A quarter from the bottom, clockwise on screen, is the lower-left quarter of the ring.
  count(0.25f, q);
  EXPECT_GT(q[2], 0);
  // Allows up to 2% of stray pixels along the two cut edges.
  EXPECT_LT(q[0] + q[1] + q[3], q[2] / 50) << "TL " << q[0] << " TR " << q[1] << " BR " << q[3];
  EXPECT_EQ(count(0.0f, q), 0);
}

TEST_F(GraphicsTest, GroupAlphaAndColourMultiplyIntoTheImage) {
  Canvas* canvas = Ui::CreateCanvas("Canvas", 0);
  RectTransform* panel = Ui::CreateRect("Panel", canvas->transform(), {.stretch = true});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  Image* img = Ui::CreateImage("Box", *panel, {.size = {400, 400}}, {.color = Color{1, 1, 1, 1}});
  group->alpha = 0.5f;
  img->color = Color{1, 1, 1, 0.5f};
  auto px = DrawAndRead(canvas);
  // 0.5 from the group times 0.5 from the image is 0.25, and 0.25 * 255 is about 64; the margin of
  // 2 covers rounding.
  EXPECT_NEAR(Red(px[static_cast<size_t>(h / 2) * w + w / 2]), 64, 2) << "white at a quarter alpha over black";
  group->alpha = 0;
  px = DrawAndRead(canvas);
  EXPECT_EQ(Red(px[static_cast<size_t>(h / 2) * w + w / 2]), 0);
}

TEST_F(GraphicsTest, TextRendersAgainOnlyWhenTheTextOrTheSizeChanges) {
  Canvas* canvas = Ui::CreateCanvas("Canvas", 0);
  Text* label = Ui::CreateText("Label", canvas->transform(), {.size = {800, 200}}, {.text = "SCORE: 0", .fontSize = 96});
  DrawAndRead(canvas);
  ASSERT_EQ(label->renderCount(), 1);
  auto px = DrawAndRead(canvas);
  int lit = 0;
  for (uint32_t p : px) lit += Red(p) > 128;
  EXPECT_GT(lit, 500) << "glyphs are drawn";
  label->color = Color{1, 0, 0, 0.5f};
  DrawAndRead(canvas);
  EXPECT_EQ(label->renderCount(), 1) << "colour and alpha come free";
  label->text = "SCORE: 10";
  DrawAndRead(canvas);
  EXPECT_EQ(label->renderCount(), 2);
  label->fontSize = 64;
  DrawAndRead(canvas);
  DrawAndRead(canvas);
  // Two draws after one size change add a single render, so the new size is remembered.
  EXPECT_EQ(label->renderCount(), 3);

  // A new window renderer (it may take the old one's address) gets a texture of its own.
  engine::Window::Close();
  ASSERT_TRUE(engine::Window::Open({.headless = true}));
  px = DrawAndRead(canvas);
  // The text and size are unchanged; only the new renderer calls for this fourth render.
  EXPECT_EQ(label->renderCount(), 4);
  lit = 0;
  // The label is now red at half alpha, so it peaks near 128 and the earlier threshold would miss
  // it. The smaller font also lowers the pixel count expected below.
  for (uint32_t p : px) lit += Red(p) > 64;
  EXPECT_GT(lit, 200) << "glyphs are drawn after the window opened again";
}

}  // namespace
