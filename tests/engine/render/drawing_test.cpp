/*
 * Draws frames and reads single pixels back to check sprites, lines and full-screen overlays;
 * bounds, layer order and the texture cache are checked without a frame. The pixel positions rest
 * on a 540 x 960 output and a camera at the origin with half height 4.8: 100 pixels per unit,
 * world (0, 0) at pixel (270, 480), and pixel y growing downwards. Overlay materials are read when
 * a layer draws, so a test changes a property and draws again to see its effect.
 */
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/geometry_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/screen_layers.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

using namespace engine;

namespace {
// A square sprite of the white texture, `size` world units wide, tinted.
SpriteRenderer* Square(Vector2 pos, float size, Color color, int order) {
  auto* go = GameObject::Create("Square");
  go->transform().set_position(pos);
  auto* sr = go->AddComponent<SpriteRenderer>();
  // One pixel of texture at 1/size pixels per unit spans `size` units: size 2 gives 0.5 pixels per
  // unit, so 2 units. Size must not be 0.
  sr->sprite = Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / size);
  sr->color = color;
  sr->sortingOrder = order;
  return sr;
}
}  // namespace

TEST_F(RenderTest, SpritesDrawThroughTheCameraInSortingOrder) {
  Camera* cam = MainCamera({0, 0}, 4.8f);  // 100 pixels per unit on 540 x 960
  cam->backgroundColor = {0, 0, 1, 1};
  // Red drawn above green although created first; both centred at world (1, 1) = pixel (370, 380).
  Square({1, 1}, 1.0f, Color::red(), 5);
  Square({1, 1}, 2.0f, {0, 1, 0, 1}, 1);
  Renderer::DrawFrame();
  SDL_Color centre = PixelAt(370, 380);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  // 75 pixels from the centre is past the red square's half width of 50 and within the green one's
  // 100.
  SDL_Color ring = PixelAt(370 + 75, 380);  // inside the green square only
  EXPECT_EQ(ring.g, 255);
  EXPECT_EQ(ring.r, 0);
  SDL_Color bg = PixelAt(10, 10);
  EXPECT_EQ(bg.b, 255) << "cleared to the camera's background";
}

TEST_F(RenderTest, SpriteBoundsAreKnownWhileTheRendererIsOffAndFollowScaleAndTurn) {
  SpriteRenderer* sr = Square({2, 3}, 1.0f, Color::white(), 0);
  sr->sprite = Sprite::Create(Texture::White(), {0, 0, 200, 100}, {0.5f, 0.5f}, 100.0f);  // 2 x 1 units
  sr->transform().set_localScale({1.5f, 1.5f, 1});
  // Both the component and its object are off before the bounds are first read, so they cannot
  // depend on a frame having been drawn.
  sr->set_enabled(false);
  sr->gameObject().SetActive(false);
  Bounds b = sr->bounds();
  EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);
  EXPECT_NEAR(b.size().y, 1.5f, 1e-4f);
  EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
  // A quarter turn swaps the sides of the 3 x 1.5 box.
  sr->transform().set_rotationZ(90);
  b = sr->bounds();
  EXPECT_NEAR(b.size().x, 1.5f, 1e-4f);
  EXPECT_NEAR(b.size().y, 3.0f, 1e-4f);
}

TEST_F(RenderTest, ALinesFadeAmountScalesItsOpacityAndItsGradientColoursItsLength) {
  MainCamera({0, 0}, 4.8f);
  auto* line = GameObject::Create("Guide")->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = 0.5f;
  // Both alpha keys are opaque, so any fading seen below comes from _FadeAmount alone.
  line->colorGradient.SetKeys({{Color::red(), 0}, {{0, 0, 1, 1}, 1}}, {{1, 0}, {1, 1}});
  const Vector3 pts[] = {{-2, 0, 0.125f}, {2, 0, 0.125f}};  // pixels 70..470 along y = 480
  line->SetPositions(pts, 2);
  static const int fadeId = Shader::PropertyToID("_FadeAmount");

  Renderer::DrawFrame();
  SDL_Color start = PixelAt(80, 480), mid = PixelAt(270, 480), end = PixelAt(460, 480);
  EXPECT_GT(start.r, 240);
  EXPECT_LT(start.b, 15);
  EXPECT_NEAR(mid.r, 128, 4);
  EXPECT_NEAR(mid.b, 128, 4);
  EXPECT_GT(end.b, 240);

  line->material()->SetFloat(fadeId, 0.5f);
  Renderer::DrawFrame();
  EXPECT_NEAR(PixelAt(80, 480).r, 128, 4) << "half faded over black";
  line->material()->SetFloat(fadeId, 0.0f);
  Renderer::DrawFrame();
  EXPECT_EQ(PixelAt(80, 480).r, 0) << "fully faded: invisible";

  // Each line fades its own material instance.
  auto shared = std::make_shared<Material>(Shader::Find("Sprites/Default"));
  auto* other = GameObject::Create("Other")->AddComponent<LineRenderer>();
  other->sharedMaterial = shared;
  // Asking for material() must give this line an instance of its own; writing through to the
  // shared one would fade every line that uses it.
  other->material()->SetFloat(fadeId, 0.25f);
  EXPECT_FALSE(shared->HasProperty(fadeId));
}

TEST_F(RenderTest, TheIrisCoversAllButACircleAroundItsViewportPointAndTheFadeCoversAll) {
  MainCamera();
  Material iris(Shader::Find("Circle"));
  iris.SetColor("_Color", Color::black());
  // Viewport y counts from the bottom and pixels from the top: (1 - 0.75) * 960 = 240.
  iris.SetVector("_Offset", {0.25f, 0.75f, 0, 0});  // pixel (135, 240)
  iris.SetFloat("_Progress", 0.5f);
  auto* bg = GameObject::Create("Bg")->AddComponent<GeometryRenderer>();
  bg->SetVerticalGradientQuad({20, 20}, Color::white(), Color::white());
  // The layer holds the material by reference, so a new _Progress shows in the next frame, and the
  // layer must be removed before the material goes out of scope.
  int layer = ScreenLayers::Add(100, [&iris](SDL_Renderer* r) { DrawOverlay(r, iris); });

  Renderer::DrawFrame();
  float radius = IrisRadiusPixels(0.5f, {0.25f, 0.75f}, 540, 960);
  EXPECT_EQ(PixelAt(135, 240).r, 255) << "the centre stays open";
  EXPECT_EQ(PixelAt(135 + static_cast<int>(radius * 0.9f), 240).r, 255);
  EXPECT_EQ(PixelAt(135 + static_cast<int>(radius * 1.1f), 240).r, 0) << "outside the circle is covered";
  EXPECT_EQ(PixelAt(539, 959).r, 0);

  // Progress runs a little past 0 and 1 so that the far corner is surely open at one end and the
  // centre surely covered at the other.
  iris.SetFloat("_Progress", -0.1f);
  Renderer::DrawFrame();
  EXPECT_EQ(PixelAt(539, 959).r, 255) << "uncovered at -0.1";
  iris.SetFloat("_Progress", 1.1f);
  Renderer::DrawFrame();
  EXPECT_EQ(PixelAt(135, 240).r, 0) << "fully covered at 1.1";

  Material fade(Shader::Find("Fader"));
  fade.SetColor("_Color", Color::black());
  fade.SetFloat("_Progress", 0.5f);
  // The iris still covers everything at 1.1 and would hide the fade's half tone if it stayed.
  ScreenLayers::Remove(layer);
  layer = ScreenLayers::Add(100, [&fade](SDL_Renderer* r) { DrawOverlay(r, fade); });
  Renderer::DrawFrame();
  EXPECT_NEAR(PixelAt(10, 10).r, 128, 3);
  EXPECT_NEAR(PixelAt(530, 950).r, 128, 3);
  ScreenLayers::Remove(layer);
}

TEST_F(RenderTest, ScreenLayersDrawLowestOrderFirstAndMayRemoveThemselvesWhileDrawing) {
  std::vector<int> order;
  // Declared ahead of its layer because the callback reads it by reference, when drawing, after
  // Add has stored the id.
  int self = 0;
  int a = ScreenLayers::Add(2000, [&](SDL_Renderer*) { order.push_back(2000); });
  int b = ScreenLayers::Add(0, [&](SDL_Renderer*) { order.push_back(0); });
  self = ScreenLayers::Add(100, [&](SDL_Renderer*) {
    order.push_back(100);
    ScreenLayers::Remove(self);
  });
  ScreenLayers::DrawAll(Window::renderer());
  ScreenLayers::DrawAll(Window::renderer());
  EXPECT_EQ(order, (std::vector<int>{0, 100, 2000, 0, 2000}));
  ScreenLayers::Remove(a);
  ScreenLayers::Remove(b);
}

TEST_F(RenderTest, TexturesLoadOnceByPathAndAMissingFileIsNullWithAWarning) {
  auto a = Texture::Load("sprites/planet_1.png");
  if (!a) GTEST_SKIP() << "assets not generated yet";
  EXPECT_EQ(Texture::Load("sprites/planet_1.png"), a);
  EXPECT_GT(a->width(), 0);
  EXPECT_NE(a->sdl(), nullptr);
  LogCapture cap;
  EXPECT_EQ(Texture::Load("sprites/no_such_file.png"), nullptr);
  EXPECT_TRUE(cap.ContainsFragment("Could not load the texture sprites/no_such_file.png"));
  EXPECT_EQ(Sprite::Load("sprites/no_such_file.png"), nullptr);
  // Unused textures are dropped by an unload.
  int before = Texture::CachedCount();
  // The test's own reference has to go first, or the texture would still be in use.
  a.reset();
  Resources::UnloadUnusedAssets();
  Resources::ProcessPendingUnload();
  EXPECT_LT(Texture::CachedCount(), before);
}
