// A headless window with the software renderer (opened once), fresh objects per test, and a
// pixel probe of the back buffer.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(engine::Window::Open({.headless = true})); }
  void SetUp() override {
    ResetAllForTests();
    engine::Renderer::Install();
  }
  void TearDown() override { ResetAllForTests(); }

  // A main camera at `pos` seeing `halfHeight` world units above and below it.
  static engine::Camera* MainCamera(engine::Vector2 pos = {0, 0}, float halfHeight = 4.8f) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = engine::kMainCameraTag;
    go->transform().set_position({pos.x, pos.y, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = halfHeight;
    return cam;
  }
  // Colour of one output pixel (top-left origin) after drawing a frame.
  static SDL_Color PixelAt(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    Uint32 px = 0;
    SDL_RenderReadPixels(engine::Window::renderer(), &r, SDL_PIXELFORMAT_ABGR8888, &px, 4);
    return {static_cast<Uint8>(px & 0xff), static_cast<Uint8>((px >> 8) & 0xff), static_cast<Uint8>((px >> 16) & 0xff),
            static_cast<Uint8>(px >> 24)};
  }
};
