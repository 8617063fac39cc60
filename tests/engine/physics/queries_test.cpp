#include "physics_fixture.h"

using namespace engine;

TEST_F(PhysicsTest, ARayHitsTheCircleOnItsSurfaceNotAtItsCentre) {
  CircleCollider2D* planet = StaticCircle("Planet_5", {0.5f, 3}, 0.6f, 0.5f);  // world radius 0.3
  // A straight hit, a glancing one off-centre, a miss beside it and one that stops short.
  struct Case { Vector2 origin, dir; float distance; bool hits; Vector2 point; };
  const Case cases[] = {
      {{0.5f, 0}, {0, 1}, 5, true, {0.5f, 2.7f}},
      {{0.7f, 0}, {0, 1}, 5, true, {0.7f, 3.0f - std::sqrt(0.09f - 0.04f)}},
      {{1.0f, 0}, {0, 1}, 5, false, {}},
      {{0.5f, 0}, {0, 1}, 2.5f, false, {}},
      {{0.5f, 6}, {0, -2}, 5, true, {0.5f, 3.3f}},  // direction need not be unit length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.origin.x << ", " << c.origin.y << ")");
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.distance);
    ASSERT_EQ(static_cast<bool>(hit), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit.collider, planet);
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
    EXPECT_NEAR(hit.distance, Vector2::Distance(c.origin, hit.point), 1e-4f);
    EXPECT_NEAR(Vector2::Distance(hit.point, {0.5f, 3}), 0.3f, 1e-4f) << "on the surface";
  }
}

TEST_F(PhysicsTest, ARayStartingInsideAColliderHitsItAtTheOriginUnlessSwitchedOff) {
  CircleCollider2D* planet = StaticCircle("Planet", {0, 0}, 0.6f);
  RaycastHit2D hit = Physics2D::Raycast({0.1f, 0.1f}, {0, 1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, planet);
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_EQ(hit.point, Vector2(0.1f, 0.1f));
  Physics2D::queriesStartInColliders = false;
  EXPECT_FALSE(Physics2D::Raycast({0.1f, 0.1f}, {0, 1}, 5));
}

TEST_F(PhysicsTest, LayerMasksFilterRayCasts) {
  LayerMask::SetLayerName(8, "Planets");
  LayerMask::SetLayerName(9, "Coins");
  CircleCollider2D* coin = StaticCircle("Coin", {0, 1}, 0.2f);
  coin->gameObject().layer = LayerMask::NameToLayer("Coins");
  CircleCollider2D* planet = StaticCircle("Planet", {0, 3}, 0.6f);
  planet->gameObject().layer = LayerMask::NameToLayer("Planets");

  EXPECT_EQ(LayerMask::GetMask({"Planets"}), 1 << 8);
  EXPECT_EQ(LayerMask::GetMask({"Planets", "Coins"}), (1 << 8) | (1 << 9));
  struct Case { int mask; Collider2D* expected; };
  const Case cases[] = {
      {LayerMask::GetMask({"Planets"}), planet},
      {LayerMask::GetMask({"Coins"}), coin},
      {LayerMask::kEverything, coin},
      {LayerMask::GetMask({"Default"}), nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1}, 5, c.mask);
    EXPECT_EQ(hit.collider, c.expected) << "mask " << c.mask;
  }
  // Triggers can be left out of queries.
  coin->set_isTrigger(true);
  Physics2D::queriesHitTriggers = false;
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}, 5).collider, planet);
}

TEST_F(PhysicsTest, OverlapBoxAllFindsAStaticColliderAtItsNewPlaceAfterItsObjectMoved) {
  // A chunk with one planet, moved at run time like a placed level chunk.
  auto* chunk = GameObject::Create("Chunk");
  CircleCollider2D* planet = StaticCircle("Planet", {1, 4}, 0.6f, 1.0f, &chunk->transform());
  ASSERT_EQ(Physics2D::OverlapBoxAll({1, 4}, {1, 1}, 0).size(), 1u);

  chunk->transform().set_position({0, 12.5f});  // no physics step in between
  auto atNew = Physics2D::OverlapBoxAll({1, 16.5f}, {1, 1}, 0);
  ASSERT_EQ(atNew.size(), 1u);
  EXPECT_EQ(atNew[0], planet);
  EXPECT_TRUE(Physics2D::OverlapBoxAll({1, 4}, {1, 1}, 0).empty()) << "nothing left at the old place";
  EXPECT_EQ(Physics2D::OverlapCircleAll({1, 16.5f}, 0.1f).size(), 1u);

  // A scaled planet's shape follows the scale; edges count: a box touching the circle finds it.
  planet->transform().set_localScale({0.5f, 0.5f, 1});
  EXPECT_TRUE(Physics2D::OverlapBoxAll({1, 16.5f + 0.3f + 0.5f}, {1, 1}, 0).size() == 1u);
  EXPECT_TRUE(Physics2D::OverlapBoxAll({1, 16.5f + 0.31f + 0.5f}, {1, 1}, 0).empty());
  EXPECT_NEAR(planet->bounds().extents.x, 0.3f, 1e-5f);

  // Switched off (object or collider): gone from queries; switched on: back.
  chunk->SetActive(false);
  EXPECT_TRUE(Physics2D::OverlapBoxAll({1, 16.5f}, {1, 1}, 0).empty());
  chunk->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapBoxAll({1, 16.5f}, {1, 1}, 0).size(), 1u);
  planet->set_enabled(false);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({1, 16.5f}, 1).empty());
  EXPECT_FALSE(Physics2D::Raycast({1, 10}, {0, 1}, 10));
}

TEST_F(PhysicsTest, OverlapBoxTestsTheExactShapeAndItsRotation) {
  StaticCircle("Planet", {0, 0}, 0.5f);
  // A box beside the circle's bounding-box corner: the boxes overlap, the shapes do not.
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0.6f, 0.6f}, {0.3f, 0.3f}, 0).empty());
  // A box just right of the circle misses; turned 45 degrees its corner reaches in.
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0.8f, 0}, {0.5f, 0.5f}, 0).empty());
  EXPECT_EQ(Physics2D::OverlapBoxAll({0.8f, 0}, {0.5f, 0.5f}, 45).size(), 1u);
  // A rotated box collider.
  auto* wall = GameObject::Create("Wall");
  wall->transform().set_position({5, 0});
  wall->transform().set_rotationZ(90);
  wall->AddComponent<BoxCollider2D>()->set_size({4, 0.2f});  // now 0.2 wide and 4 tall
  EXPECT_EQ(Physics2D::OverlapCircleAll({5, 1.8f}, 0.05f).size(), 1u);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({6.0f, 0}, 0.05f).empty());
  EXPECT_NE(Physics2D::OverlapPoint({5, -1.9f}), nullptr);
}
