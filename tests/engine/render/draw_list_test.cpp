// The draw stage sends a frame to SDL only when it differs from the last one sent.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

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

}  // namespace
