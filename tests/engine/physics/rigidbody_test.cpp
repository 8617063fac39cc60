/*
 * Steps bodies by hand with Physics2D::Step, mostly in slices of 0.02 s, and compares velocity and
 * transform with values worked out from the motion. Body type decides what applies: dynamic bodies
 * take forces and gravity, kinematic and static ones do not. Transform and body have to agree in
 * both directions, whichever of the two was changed.
 */
#include "physics_fixture.h"

using namespace engine;

TEST_F(PhysicsTest, AKickedHeroBecomesADynamicBodyThatDriftsAlongTheImpulseAndSpins) {
  Rigidbody2D* hero = KinematicHero({0, 0});
  ASSERT_TRUE(hero->isKinematic());
  // What a crash does: dynamic, no gravity, still, then an impulse and a spin.
  hero->set_isKinematic(false);
  hero->set_gravityScale(0);
  hero->set_velocity({});
  hero->set_angularVelocity(0);
  // The direction has length 1, so the impulse is 3 and gives a velocity of (1.8, 2.4). The body
  // has to be dynamic by now, as a kinematic one ignores forces.
  hero->AddForce(Vector2{0.6f, 0.8f} * 3.0f, ForceMode2D::Impulse);  // mass 1: 3 units/s
  hero->set_angularVelocity(270);
  EXPECT_EQ(hero->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_NEAR(hero->velocity().x, 1.8f, 1e-4f);
  EXPECT_NEAR(hero->velocity().y, 2.4f, 1e-4f);
  EXPECT_NEAR(hero->angularVelocity(), 270.0f, 1e-3f) << "degrees per second in, degrees per second out";

  // 0.5 s at (1.8, 2.4) gives (0.9, 1.2). The spin would reach 135 degrees undamped; drag takes
  // off a little under 2, inside the tolerance of 3.
  for (int i = 0; i < 25; ++i) Physics2D::Step(0.02f);  // 0.5 s

  Vector3 p = hero->transform().position();
  EXPECT_NEAR(p.x, 0.9f, 0.01f);
  EXPECT_NEAR(p.y, 1.2f, 0.01f) << "no gravity with a gravity scale of 0";
  // Angular drag 0.05 slows the spin a little.
  EXPECT_NEAR(hero->transform().rotationZ(), 135.0f, 3.0f);
  EXPECT_NEAR(hero->rotation(), hero->transform().rotationZ(), 1e-3f);
}

TEST_F(PhysicsTest, KinematicAndStaticBodiesIgnoreForcesAndGravityAndDynamicOnesFall) {
  Rigidbody2D* kin = KinematicHero({0, 0});
  kin->AddForce({0, 100}, ForceMode2D::Impulse);
  auto* crate = GameObject::Create("Crate");
  // No body type is set here: a new body is dynamic, so the crate falls, while the pillar has to
  // be made static.
  auto* dyn = crate->AddComponent<Rigidbody2D>();
  crate->AddComponent<BoxCollider2D>();
  crate->transform().set_position({5, 0});
  auto* pillar = GameObject::Create("Pillar");
  pillar->transform().set_position({-5, 0});
  auto* stat = pillar->AddComponent<Rigidbody2D>();
  stat->set_bodyType(RigidbodyType2D::Static);
  stat->AddForce({0, 100}, ForceMode2D::Impulse);

  for (int i = 0; i < 50; ++i) Physics2D::Step(0.02f);  // 1 s

  EXPECT_EQ(kin->velocity(), Vector2{});
  EXPECT_EQ(kin->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(pillar->transform().position(), Vector3(-5, 0, 0));
  EXPECT_NEAR(dyn->velocity().y, -9.81f, 0.05f);
  // Falling for 1 s covers about 9.81 / 2 = 4.9 units.
  EXPECT_LT(crate->transform().position().y, -4.5f);
}

TEST_F(PhysicsTest, FrozenRotationAndMovedTransformsAreKeptBySteps) {
  auto* go = GameObject::Create("Piece");
  auto* rb = go->AddComponent<Rigidbody2D>();
  go->AddComponent<CircleCollider2D>();
  rb->set_gravityScale(0);
  rb->set_constraints(RigidbodyConstraints2D::FreezeRotation);
  rb->set_angularVelocity(90);
  Physics2D::Step(0.02f);
  EXPECT_EQ(go->transform().rotationZ(), 0.0f);

  // Code moves the object: the body goes there too (no sweep, no lag).
  go->transform().set_position({2, 3});
  rb->set_velocity({1, 0});
  Physics2D::Step(0.02f);
  EXPECT_NEAR(rb->position().x, 2.02f, 1e-4f);
  EXPECT_NEAR(go->transform().position().y, 3.0f, 1e-4f);

  // The velocity is still (1, 0), so a free body would reach 2.04; the frozen axis holds it at
  // 2.02.
  rb->set_constraints(RigidbodyConstraints2D::FreezePositionX);
  Physics2D::Step(0.02f);
  EXPECT_NEAR(go->transform().position().x, 2.02f, 1e-4f);
}

TEST_F(PhysicsTest, ACollidersBodyIsTheRigidbodyOnItsObjectWhicheverWasAddedFirst) {
  auto* a = GameObject::Create("A");
  auto* ca = a->AddComponent<CircleCollider2D>();
  EXPECT_EQ(ca->attachedRigidbody(), nullptr);
  auto* rb = a->AddComponent<Rigidbody2D>();
  EXPECT_EQ(ca->attachedRigidbody(), rb);
  rb->set_gravityScale(0);
  rb->set_velocity({1, 0});
  Physics2D::Step(0.5f);
  EXPECT_NEAR(ca->bounds().center.x, 0.5f, 1e-4f) << "the collider moves with the body";
  Destroy(rb);
  Loop::Frame(1.0 / 60.0);  // destruction takes effect at the end of the frame
  EXPECT_EQ(ca->attachedRigidbody(), nullptr);
  EXPECT_TRUE(ca->isInWorld()) << "without its body the collider stays as a static one";
  // The query still finds the collider at the place the body had carried it to.
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}), ca);
}
