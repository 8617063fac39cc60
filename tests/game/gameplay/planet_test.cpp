/*
 * Checks how a planet turns its size class into an object name, a scale and a collider radius, and
 * how a class outside the table is handled. MakePlanet just stores the class, so the tests call
 * ApplySize themselves before reading the results.
 */
#include "game/gameplay/planet.h"

#include "engine/core/log.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using game::Planet;

Planet* MakePlanet(int size, float radius = 0.5f) {
  auto* go = GameObject::Create("planet");
  go->AddComponent<CircleCollider2D>()->set_radius(radius);
  auto* p = go->AddComponent<Planet>();
  p->planet_size = static_cast<Planet::PlanetSize>(size);
  return p;
}

using PlanetTest = PhysicsTest;

TEST_F(PlanetTest, SizeClassSetsNameScaleAndColliderRadius) {
  struct Row { int size; const char* name; float scale; };
  const Row rows[] = {{0, "Planet_1", 1.0f}, {1, "Planet_2", 0.9f}, {2, "Planet_3", 0.8f},
                      {3, "Planet_4", 0.6f}, {4, "Planet_5", 0.5f}};
  for (const Row& r : rows) {
    Planet* p = MakePlanet(r.size);
    p->ApplySize();
    auto* col = p->GetComponent<CircleCollider2D>();
    EXPECT_EQ(p->gameObject().name(), r.name);
    EXPECT_FLOAT_EQ(p->transform().localScale().x, r.scale) << r.name;
    EXPECT_FLOAT_EQ(p->transform().localScale().y, r.scale) << r.name;
    // The local radius becomes 0.6 for every class, replacing MakePlanet's 0.5, so the scale alone
    // sets the world size: class 3 gives 0.6 x 0.6 = 0.36.
    EXPECT_FLOAT_EQ(col->radius(), 0.6f) << r.name;
    EXPECT_NEAR(col->worldRadius(), 0.6f * r.scale, 1e-5f) << r.name;
  }
}

TEST_F(PlanetTest, SizeClassOutsideTheTableWarnsAndFallsBackToTheLargest) {
  for (int bad : {-1, 5, 1000}) {
    LogCapture log;
    // The odd starting radius of 0.1 shows that the fallback writes the collider too.
    Planet* p = MakePlanet(bad, 0.1f);
    p->ApplySize();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Warning: The type is not valid")) << bad;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().context, "planet") << "the warning names the object";
    EXPECT_FLOAT_EQ(p->GetComponent<CircleCollider2D>()->radius(), 0.6f) << bad;
    // The bad value is replaced in the field itself.
    EXPECT_EQ(p->planet_size, Planet::PlanetSize::Level_1) << bad;
    EXPECT_EQ(Planet::Size(static_cast<Planet::PlanetSize>(bad)), nullptr);
  }
}

}  // namespace
