#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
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
    EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->gravityScale(), 0.0f);
    EXPECT_LT(Vector2::Distance(piece->transform().position(), {1, 2}), 0.6f);
  }
  EXPECT_NEAR(area, 1.44f, 1e-3f) << "the pieces cover the sprite exactly";

  // Switched on and pushed, a piece moves off as a loose body.
  GameObject* piece = f->pieces()[1].get();
  piece->SetActive(true);
  Vector3 before = piece->transform().position();
  piece->GetComponent<Rigidbody2D>()->AddForce({0.5f, 0}, ForceMode2D::Impulse);  // mass 1: 0.5 units/s
  for (int i = 0; i < 10; ++i) Physics2D::Step(0.02f);
  EXPECT_NEAR(piece->transform().position().x, before.x + 0.1f, 0.01f);

  EXPECT_FALSE(f->TryFracture()) << "only once";
}

TEST_F(FractureTest, WithoutASpriteNothingBreaks) {
  auto* f = GameObject::Create("Empty")->AddComponent<SpriteFracture>();
  EXPECT_FALSE(f->TryFracture());
  EXPECT_TRUE(f->pieces().empty());
}
