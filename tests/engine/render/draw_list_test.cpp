// The draw stage sends a frame to SDL only when it differs from the last one sent.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// A 3x3 texture of one colour.
SDL_Texture* Solid(SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  SDL_Texture* t = SDL_CreateTextureFromSurface(Window::renderer(), s);
  SDL_FreeSurface(s);
  return t;
}

// A texture of random pixels (alpha from `minAlpha` up), so any sampling difference shows.
SDL_Texture* Noise(int w, int h, std::mt19937& rng, int minAlpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int i = 0; i < w * h; ++i) {
    const Uint32 a = static_cast<Uint32>(minAlpha + static_cast<int>(rng() % static_cast<unsigned>(256 - minAlpha)));
    px[i] = (rng() & 0xffffffu) | (a << 24);
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(Window::renderer(), s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(s);
  return t;
}

// The whole output, as RGBA words.
std::vector<Uint32> Output() {
  std::vector<Uint32> px(static_cast<size_t>(Window::width()) * Window::height());
  SDL_RenderReadPixels(Window::renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), Window::width() * 4);
  return px;
}

class DrawListTest : public RenderTest {};

TEST_F(DrawListTest, OnlyAFrameThatLooksDifferentIsSentAndTheScreenKeepsTheLastOne) {
  Camera* cam = MainCamera({0, 0}, 4.8f);  // 100 pixels per unit
  cam->backgroundColor = {0, 0, 1, 1};
  auto* go = GameObject::Create("Square");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);  // 1 unit = 100 px
  sr->color = Color::red();
  struct Step {
    const char* what;
    void (*change)(SpriteRenderer*);
    bool sent;
  };
  const Step steps[] = {
      {"nothing changed", [](SpriteRenderer*) {}, false},
      {"nothing changed again", [](SpriteRenderer*) {}, false},
      {"moved a whole pixel", [](SpriteRenderer* s) { s->transform().set_position({0.01f, 0, 0}); }, true},
      {"tinted", [](SpriteRenderer* s) { s->color = {0, 1, 0, 1}; }, true},
      {"hidden", [](SpriteRenderer* s) { s->set_enabled(false); }, true},
      {"still hidden", [](SpriteRenderer*) {}, false},
  };
  Frames(1);
  EXPECT_EQ(DrawList::drawnFrames(), 1) << "the first frame is sent";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(sr);
    const long long drawn = DrawList::drawnFrames();
    Frames(1);
    EXPECT_EQ(DrawList::drawnFrames() - drawn, step.sent ? 1 : 0);
  }
  // The frames that were not sent left the last one on screen: background only, no square.
  SDL_Color centre = PixelAt(270, 480);
  EXPECT_EQ(centre.b, 255);
  EXPECT_EQ(centre.g, 0);
}

TEST_F(DrawListTest, ANewOrFreedTextureOrAForcedFrameIsSentEvenWhereTheCallsAreTheSame) {
  SDL_Renderer* r = Window::renderer();
  SDL_Texture* red = Solid({255, 0, 0, 255});
  const SDL_FRect dst{10, 10, 30, 30};
  auto frame = [&](bool force) {
    DrawList::Begin();
    DrawList::Copy(r, red, nullptr, &dst);
    return DrawList::Submit(r, force);
  };
  EXPECT_TRUE(frame(false));
  EXPECT_FALSE(frame(false));
  EXPECT_TRUE(frame(true)) << "forced (an event, a screenshot)";
  DrawList::TextureChanged(red);  // a texture made again at the same address draws other pixels
  EXPECT_TRUE(frame(false));

  // Freed after it was recorded: drawn while it still lives, and the frame is sent.
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  DrawList::Begin();
  DrawList::Copy(r, red, nullptr, &dst);
  DrawList::TextureChanged(red);
  SDL_DestroyTexture(red);
  EXPECT_TRUE(DrawList::Submit(r, false));
  EXPECT_EQ(PixelAt(20, 20).r, 255);

  // Outside the draw stage a call draws at once.
  SDL_Texture* green = Solid({0, 255, 0, 255});
  DrawList::Copy(r, green, nullptr, &dst);
  EXPECT_EQ(PixelAt(20, 20).g, 255);
  DrawList::TextureChanged(green);
  SDL_DestroyTexture(green);
}

TEST_F(DrawListTest, AFrameDrawnInItsChangedRegionsLooksExactlyAsTheWholeFrameDrawn) {
  // A scaled backdrop, then items of every kind, a few of which move, turn, scale or change
  // colour each frame; after every frame the output must equal the same frame drawn whole.
  SDL_Renderer* r = Window::renderer();
  ASSERT_TRUE(Window::keepsLastFrame()) << "the headless software renderer keeps its pixels";
  std::mt19937 rng(7);
  SDL_Texture* backdrop = Noise(Window::width() / 2 + 3, Window::height() / 2 + 5, rng, 255);  // opaque, scaled up
  SDL_Texture* sprite = Noise(40, 24, rng, 0);
  // A rounded panel: its opaque body hides what changed under it, its clear corners do not.
  auto panel = Texture::Load("ui/panel.png");
  ASSERT_TRUE(panel && panel->sdl());
  SDL_Texture* card = panel->sdl();
  SDL_Rect core;
  ASSERT_TRUE(Texture::OpaqueCore(card, core));
  ASSERT_GT(core.w, 0);
  ASSERT_LT(core.w, panel->width()) << "the corners are clear";
  struct Item {
    // 0 copy, 1 scaled copy, 2 tinted scaled copy, 3 turned copy, 4 fill, 5 triangles,
    // 6 opaque copy (scaled), 7 a turned parallelogram of two triangles
    int kind;
    float x, y, w, h, angle;
    SDL_Color tint;
  };
  std::vector<Item> items;
  for (int i = 0; i < 20; ++i)
    items.push_back({i % 8, float(rng() % 480), float(rng() % 900), 20 + float(rng() % 120), 20 + float(rng() % 90),
                     float(rng() % 360), {Uint8(rng()), Uint8(rng()), Uint8(rng()), Uint8(128 + rng() % 128)}});
  // Each panel lies over the item before it (which changes beneath it) and under the one after
  // it (which changes above it).
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].kind == 6) {
      items[i].x = items[i - 1].x - 10;
      items[i].y = items[i - 1].y - 10;
      items[i].w = 160;
      items[i].h = 120;
    }
    if (items[i].kind == 7) {
      items[i].x = items[i - 1].x + 30;
      items[i].y = items[i - 1].y + 30;
    }
  }
  auto draw = [&](bool force) {
    DrawList::Begin();
    SDL_SetRenderDrawColor(r, 9, 9, 30, 255);
    DrawList::Clear(r);
    const SDL_FRect all{0, 0, float(Window::width()), float(Window::height())};
    DrawList::Copy(r, backdrop, nullptr, &all);
    for (const Item& it : items) {
      const SDL_FRect dst{it.x, it.y, it.kind == 0 ? 40.0f : it.w, it.kind == 0 ? 24.0f : it.h};
      SDL_SetTextureColorMod(sprite, 255, 255, 255);
      SDL_SetTextureAlphaMod(sprite, 255);
      if (it.kind == 2) {
        SDL_SetTextureColorMod(sprite, it.tint.r, it.tint.g, it.tint.b);
        SDL_SetTextureAlphaMod(sprite, it.tint.a);
      }
      if (it.kind <= 2) DrawList::Copy(r, sprite, nullptr, &dst);
      if (it.kind == 3) DrawList::CopyEx(r, sprite, nullptr, &dst, it.angle, nullptr, SDL_FLIP_NONE);
      if (it.kind == 4) {
        SDL_SetRenderDrawColor(r, it.tint.r, it.tint.g, it.tint.b, it.tint.a);
        DrawList::FillRectF(r, &dst);
      }
      if (it.kind == 5) {
        const SDL_Color c = it.tint;
        SDL_Vertex v[4] = {{{it.x, it.y}, c, {0, 0}}, {{it.x + it.w, it.y + it.h * 0.2f}, c, {1, 0}},
                           {{it.x + it.w * 0.8f, it.y + it.h}, c, {1, 1}}, {{it.x, it.y + it.h}, c, {0, 1}}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        DrawList::Geometry(r, sprite, v, 4, quad, 6);
      }
      if (it.kind == 6) DrawList::Copy(r, card, nullptr, &dst);
      if (it.kind == 7) {
        const SDL_Color c = it.tint;
        const float dx = it.w * 0.8f, dy = it.w * 0.35f, ex = -it.h * 0.3f, ey = it.h;
        SDL_Vertex v[4] = {{{it.x, it.y}, c, {0, 0}}, {{it.x + dx, it.y + dy}, c, {1, 0}},
                           {{it.x + dx + ex, it.y + dy + ey}, c, {1, 1}}, {{it.x + ex, it.y + ey}, c, {0, 1}}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        DrawList::Geometry(r, sprite, v, 4, quad, 6);
      }
    }
    return DrawList::Submit(r, force);
  };
  draw(true);
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int k = 0; k < 2; ++k) {
      Item& it = items[rng() % items.size()];
      it.x += float(int(rng() % 9) - 4) * 0.7f;
      it.y += float(int(rng() % 9) - 4) * 0.7f;
      it.w = std::max(8.0f, it.w + float(int(rng() % 5) - 2) * 1.3f);
      it.angle += 7;
      it.tint.g = Uint8(rng());
    }
    if (frame % 10 == 9) items.pop_back();  // calls removed: the lists differ in length
    if (frame % 10 == 4) items.erase(items.begin() + 5);  // and one from the middle
    draw(false);
    const std::vector<Uint32> partial = Output();
    draw(true);
    const std::vector<Uint32> whole = Output();
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += partial[i] != whole[i];
    ASSERT_EQ(differing, 0u) << "pixels that differ from the frame drawn whole";
  }
  EXPECT_GT(DrawList::partialFrames(), 30) << "most frames were drawn in regions";
  for (SDL_Texture* t : {backdrop, sprite}) {
    DrawList::TextureChanged(t);
    SDL_DestroyTexture(t);
  }
}

TEST_F(DrawListTest, TintedCopiesAtEverNewSizesReuseTheKeptTexturesAndLookAsDrawnWhole) {
  // Ten tinted sprites of one picture change size and move every frame, so each is kept scaled
  // at a new size each frame, far more sizes than are kept at once: the textures of copies no
  // longer drawn are drawn into again, from the top left, and what shows must not change. Grown,
  // a sprite needs a texture larger than its last; one whose last size is gone hands it on.
  struct Motion {
    const char* name;
    float (*size)(int frame, int sprite);  // pixels wide, 80 frames
    // Textures made: about as many as are kept (48), and, growing, some for sizes larger than
    // any kept one.
    long long mostMade;
  };
  const Motion motions[] = {
      {"shrinking", [](int f, int i) { return 150.0f - 1.3f * float(f) + float(i * 3); }, 60},
      {"growing", [](int f, int i) { return 40.0f + 1.3f * float(f) + float(i * 3); }, 90},
      {"pulsing", [](int f, int i) { return 90.0f + 40.0f * std::sin(float(f) * 0.15f + float(i)); }, 60},
  };
  SDL_Renderer* r = Window::renderer();
  std::mt19937 rng(11);
  SDL_Texture* backdrop = Noise(Window::width() / 2 + 3, Window::height() / 2 + 5, rng, 255);
  SDL_Texture* sprite = Noise(64, 48, rng, 0);
  const int64_t startFrame = Time::frameCount;
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.name);
    DrawList::Reset();
    auto draw = [&](int frame, bool force) {
      DrawList::Begin();
      const SDL_FRect all{0, 0, float(Window::width()), float(Window::height())};
      DrawList::Copy(r, backdrop, nullptr, &all);
      for (int i = 0; i < 10; ++i) {
        const float size = m.size(frame, i);
        const SDL_FRect dst{20.0f + float(i % 3) * 170.0f + float(frame % 7), 20.0f + float(i / 3) * 230.0f, size,
                            size * 0.75f};
        SDL_SetTextureColorMod(sprite, Uint8(90 + 16 * i), 200, Uint8(255 - 12 * i));
        SDL_SetTextureAlphaMod(sprite, 220);
        DrawList::Copy(r, sprite, nullptr, &dst);
      }
      return DrawList::Submit(r, force);
    };
    draw(0, true);
    for (int frame = 1; frame <= 80; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      Time::frameCount = startFrame + frame;
      draw(frame, false);
      const std::vector<Uint32> partial = Output();
      draw(frame, true);
      const std::vector<Uint32> whole = Output();
      size_t differing = 0;
      for (size_t i = 0; i < whole.size(); ++i) differing += partial[i] != whole[i];
      ASSERT_EQ(differing, 0u) << "pixels that differ from the frame drawn whole";
    }
    EXPECT_GT(DrawList::partialFrames(), 60);
    EXPECT_LE(DrawList::presampledMade(), m.mostMade) << "800 sizes drawn";
  }
  DrawList::Reset();
  Time::frameCount = startFrame;
  for (SDL_Texture* t : {backdrop, sprite}) {
    DrawList::TextureChanged(t);
    SDL_DestroyTexture(t);
  }
}

TEST_F(DrawListTest, RegionsHoldTheOldAndNewPlaceOfWhatMovedAndAFarChangeGetsItsOwn) {
  SDL_Renderer* r = Window::renderer();
  SDL_Texture* red = Solid({255, 0, 0, 255});
  auto frame = [&](float ax, float bx) {
    DrawList::Begin();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    DrawList::Clear(r);
    const SDL_FRect a{ax, 10, 3, 3}, b{bx, 900, 3, 3};
    DrawList::Copy(r, red, nullptr, &a);
    DrawList::Copy(r, red, nullptr, &b);
    return DrawList::Submit(r, false);
  };
  frame(10, 10);
  ASSERT_TRUE(frame(20, 10));
  ASSERT_EQ(DrawList::regions().size(), 1u) << "one small move: one region";
  const SDL_Rect g = DrawList::regions()[0];
  EXPECT_TRUE(g.x <= 10 && g.x + g.w >= 23 && g.y <= 10 && g.y + g.h >= 13 && g.w < 30 && g.h < 10)
      << "old and new place, a pixel to spare: got " << g.x << "," << g.y << " " << g.w << "x" << g.h;
  ASSERT_TRUE(frame(30, 40));
  EXPECT_EQ(DrawList::regions().size(), 2u) << "changes far apart are drawn and shown apart";
  EXPECT_FALSE(frame(30, 40)) << "nothing changed: nothing drawn";
  DrawList::TextureChanged(red);
  SDL_DestroyTexture(red);
}

TEST_F(DrawListTest, AWindowEventRedrawsTheWholeFrameAndInputDoesNot) {
  Camera* cam = MainCamera({0, 0}, 4.8f);
  cam->backgroundColor = {0, 0, 1, 1};
  auto* go = GameObject::Create("Square");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
  Frames(2);
  struct Case {
    const char* what;
    SDL_Event event;
    bool whole;
  };
  SDL_Event key{}, exposed{}, focus{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  exposed.type = focus.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  for (const Case& c : {Case{"a key", key, false}, Case{"exposed", exposed, true}, Case{"focus", focus, true}}) {
    SCOPED_TRACE(c.what);
    go->transform().set_position({go->transform().position().x + 0.05f, 0, 0});  // 5 pixels to the right
    SDL_Event e = c.event;
    SDL_PushEvent(&e);
    const long long drawn = DrawList::drawnFrames();
    Frames(1);
    EXPECT_EQ(DrawList::drawnFrames() - drawn, 1);
    EXPECT_EQ(DrawList::regions().empty(), c.whole) << "regions drawn: " << DrawList::regions().size();
  }
}

}  // namespace
