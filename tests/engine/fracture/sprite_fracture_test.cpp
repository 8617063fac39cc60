/*
 * Breaks sprites into pieces and checks the resulting meshes and bodies. TryFracture() hides the
 * original and fills pieces(), where entry 0 is the object itself and the fragments start at 1,
 * still inactive until someone switches them on. One test uses a plain square, one an object with
 * no sprite, and one a drawn planet whose faint glow must be left out. Summed triangle areas are
 * compared with the expected shape to show that the fragments neither lose nor add surface.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/png_file.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/geometry_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class FractureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllForTests();
    Physics2D::Install();
  }
  void TearDown() override { ResetAllForTests(); }
};

// Area of a triangle mesh in local units.
float MeshArea(const GeometryRenderer& g) {
  // Adds half the absolute cross product of two edges per triangle, so winding does not matter,
  // while overlapping triangles count twice. The loop condition skips an incomplete triple at the
  // end.
  float a = 0;
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    Vector2 p = g.vertices[g.indices[i]].position, q = g.vertices[g.indices[i + 1]].position,
            r = g.vertices[g.indices[i + 2]].position;
    a += 0.5f * std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
  }
  return a;
}

}  // namespace

TEST_F(FractureTest, APlanetBreaksIntoAtMostItsPiecesThatCoverTheSpriteAndWaitSwitchedOff) {
  auto* planet = GameObject::Create("Planet_2 copy");
  planet->transform().set_position({1, 2});
  planet->transform().set_localScale({0.9f, 0.9f, 1});
  auto* sr = planet->AddComponent<SpriteRenderer>();
  // A 1.2 x 1.2 unit sprite.
  auto tex = Texture::White();
  // One pixel at 1 / 1.2 pixels per unit is 1.2 units wide, hence the area of 1.2 x 1.2 = 1.44
  // below. The object's 0.9 scale does not enter, as MeshArea() works on local vertices.
  sr->sprite = Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f}, 1 / 1.2f);
  planet->AddComponent<CircleCollider2D>()->set_radius(0.6f);
  auto* body = planet->AddComponent<Rigidbody2D>();
  body->set_gravityScale(0);
  auto* f = planet->AddComponent<SpriteFracture>();
  f->maxPieces = 5;

  ASSERT_TRUE(f->TryFracture());
  ASSERT_EQ(f->pieces().size(), 6u) << "the object itself, then five pieces";
  EXPECT_EQ(f->pieces()[0].get(), planet);
  EXPECT_FALSE(sr->enabled()) << "the whole sprite is hidden";
  EXPECT_FALSE(planet->GetComponent<CircleCollider2D>()->isInWorld());

  float area = 0;
  for (size_t i = 1; i < f->pieces().size(); ++i) {
    GameObject* piece = f->pieces()[i].get();
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->activeSelf()) << "pieces wait switched off";
    auto* mesh = piece->GetComponent<GeometryRenderer>();
    ASSERT_NE(mesh, nullptr);
    area += MeshArea(*mesh);
    for (auto& v : mesh->vertices) {
      EXPECT_GE(v.uv.x, -1e-4f);
      EXPECT_LE(v.uv.x, 1 + 1e-4f);
    }
    ASSERT_NE(piece->GetComponent<Rigidbody2D>(), nullptr);
    // Matches the zero set on the planet's body; with gravity a piece would also fall once
    // switched on.
    EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->gravityScale(), 0.0f);
    EXPECT_LT(Vector2::Distance(piece->transform().position(), {1, 2}), 0.6f);
  }
  EXPECT_NEAR(area, 1.44f, 1e-3f) << "the pieces cover the sprite exactly";

  // Switched on and pushed, a piece moves off as a loose body.
  GameObject* piece = f->pieces()[1].get();
  piece->SetActive(true);
  Vector3 before = piece->transform().position();
  piece->GetComponent<Rigidbody2D>()->AddForce({0.5f, 0}, ForceMode2D::Impulse);  // mass 1: 0.5 units/s
  // Ten steps of 0.02 s make 0.2 s, which at 0.5 units/s moves the piece 0.1 units.
  for (int i = 0; i < 10; ++i) Physics2D::Step(0.02f);
  EXPECT_NEAR(piece->transform().position().x, before.x + 0.1f, 0.01f);

  EXPECT_FALSE(f->TryFracture()) << "only once";
}

// The object has no SpriteRenderer either. A failed attempt must leave pieces() empty, without
// even the object itself as entry 0.
TEST_F(FractureTest, WithoutASpriteNothingBreaks) {
  auto* f = GameObject::Create("Empty")->AddComponent<SpriteFracture>();
  EXPECT_FALSE(f->TryFracture());
  EXPECT_TRUE(f->pieces().empty());
}

TEST_F(FractureTest, ArtWithASoftGlowBreaksAlongItsSolidDiscOnly) {
  // A 40 x 40 pixel planet: a solid disc of radius 12 pixels inside a faint glow out to 20.
  TempDir dir("fracture");
  // The asset directory is global, so the old one is kept here and put back at the end.
  std::string oldAssets = Assets::Dir();
  Assets::SetDir(dir.path());
  SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(art, nullptr);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Measured from the pixel's centre, hence the half added to each coordinate, to the middle
      // of the image at (20, 20).
      float d = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
      Uint8 alpha = d <= 12 ? 255 : d <= 20 ? 90 : 0;
      // Rows are stepped by pitch, which may be larger than the 4 x 40 bytes of pixels in a row.
      auto* px = static_cast<Uint8*>(art->pixels) + y * art->pitch + 4 * x;
      px[0] = 200, px[1] = 80, px[2] = 40, px[3] = alpha;
    }
  std::string error;
  ASSERT_TRUE(SavePng(art, dir.File("planet.png"), error)) << error;
  SDL_FreeSurface(art);

  auto* planet = GameObject::Create("Planet_1 copy");
  auto* sr = planet->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Load("planet.png", 10);  // 4 x 4 units; the solid disc has radius 1.2
  ASSERT_NE(sr->sprite, nullptr);
  auto* f = planet->AddComponent<SpriteFracture>();
  f->maxPieces = 5;
  ASSERT_TRUE(f->TryFracture());
  ASSERT_EQ(f->pieces().size(), 6u);

  float area = 0;
  for (size_t i = 1; i < f->pieces().size(); ++i) {
    GameObject* piece = f->pieces()[i].get();
    auto* mesh = piece->GetComponent<GeometryRenderer>();
    ASSERT_NE(mesh, nullptr);
    area += MeshArea(*mesh);
    // Vertices are relative to their piece. The planet stands unscaled at the origin, so piece
    // position plus vertex gives the offset from the disc's centre.
    Vector2 at{piece->transform().position().x, piece->transform().position().y};
    for (auto& v : mesh->vertices) {
      EXPECT_LE((at + v.position).magnitude(), 1.2f + 0.05f) << "piece " << i << " reaches into the glow";
      // The texture coordinates stay on the solid part of the art, too.
      EXPECT_LE(std::hypot(v.uv.x - 0.5f, v.uv.y - 0.5f), 12.0f / 40 + 0.015f);
    }
  }
  // The disc's area is about 4.52 square units, and 5% is allowed because straight edges only
  // approximate a circle. Including the glow, of radius 2, would give about 12.6.
  EXPECT_NEAR(area, kPi * 1.2f * 1.2f, 0.05f * kPi * 1.2f * 1.2f) << "together the pieces make up the disc";
  Assets::SetDir(oldAssets);
}
