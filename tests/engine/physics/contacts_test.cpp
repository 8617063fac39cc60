/*
 * Checks when collision and trigger callbacks begin and end for kinematic, dynamic and static
 * objects. A Recorder on one or both objects moves its own body if asked and logs the callbacks;
 * the test runs a number of frames and then compares the logs. The counts matter most: one enter
 * per touch, one exit per parting, none for a pair of static colliders.
 */
#include <vector>

#include "engine/physics/collision2d.h"
#include "physics_fixture.h"

using namespace engine;

namespace {

// Records every physics callback its object receives.
class Recorder : public Component {
 public:
  // Values are copied during the callback, since positions move on afterwards. The collider
  // pointer is only compared with known colliders, not read through.
  struct Hit {
    int64_t frame;
    Vector2 selfPos;
    Vector2 point;
    Vector2 normal;
    int contacts;
    Collider2D* other;
  };
  std::vector<Hit> enters, exits;
  std::vector<Collider2D*> triggerEnters, triggerExits;
  bool stopOnContact = true;
  bool moving = true;
  Vector2 step{0, 10};  // units/s
  bool useVelocity = false;

  // Needs a Rigidbody2D beside it while moving, which is why recorders on static objects switch
  // moving off. At 10 units/s and 1/60 s a frame, one call asks for about 0.167 units.
  void Update() override {
    if (!moving || useVelocity) return;
    auto* rb = GetComponent<Rigidbody2D>();
    rb->MovePosition(rb->position() + step * Time::deltaTime);
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    enters.push_back({Time::frameCount, transform().position(), c.GetContact(0).point, c.GetContact(0).normal,
                      c.contactCount, c.collider});
    // Stopping here keeps the hero overlapping what it hit, so a repeated enter would show up in
    // the log. Static objects have no body, hence the check.
    if (stopOnContact) {
      moving = false;
      if (auto* rb = GetComponent<Rigidbody2D>()) rb->set_velocity({});
    }
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    exits.push_back({Time::frameCount, transform().position(), {}, {}, c.contactCount, c.collider});
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggerEnters.push_back(&other); }
  void OnTriggerExit2D(Collider2D& other) override { triggerExits.push_back(&other); }
};

}  // namespace

TEST_F(PhysicsTest, KinematicHeroFlyingIntoAStaticPlanetGetsExactlyOneContactWhenItEnters) {
  // Moved by MovePosition (as the hero flies) and by a set velocity: both must report the contact.
  for (bool byVelocity : {false, true}) {
    SCOPED_TRACE(byVelocity ? "velocity" : "MovePosition");
    // The fixture has already set up once; doing it again gives the second round a world without
    // the first round's hero and planet.
    SetUp();
    CircleCollider2D* planet = StaticCircle("Planet_3", {0, 3}, 0.6f, 0.8f);  // world radius 0.48
    auto* planetRec = planet->gameObject().AddComponent<Recorder>();
    planetRec->moving = false;
    Rigidbody2D* hero = KinematicHero({0, 0});
    auto* rec = hero->gameObject().AddComponent<Recorder>();
    rec->useVelocity = byVelocity;
    if (byVelocity) hero->set_velocity({0, 10});

    Frames(60);  // 1 s at 10 units/s: reaches the planet after about 0.23 s, then stays on it

    ASSERT_EQ(rec->enters.size(), 1u) << "the hero must get one contact, not one per step it overlaps";
    EXPECT_EQ(rec->enters[0].other, planet);
    EXPECT_EQ(planetRec->enters.size(), 1u) << "the planet's components get the contact too";
    EXPECT_EQ(planetRec->enters[0].other, hero->GetComponent<CircleCollider2D>());
    // It arrives on the frame it touches: centres at most one frame's travel inside the touching distance.
    float gap = 3.0f - rec->enters[0].selfPos.y;
    // The touching distance is 0.48 + 0.25 = 0.73, so the accepted gap runs from 0.38 to 0.731.
    // The slack of 0.35 is a little over two frames of 0.167 units.
    EXPECT_LE(gap, 0.48f + 0.25f + 1e-3f) << "reported before touching";
    EXPECT_GE(gap, 0.48f + 0.25f - 0.35f) << "reported late, gap " << gap;
    // The contact point lies between the centres, near the planet's surface.
    EXPECT_GE(rec->enters[0].contacts, 1);
    EXPECT_NEAR(rec->enters[0].point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rec->enters[0].point.y, 2.52f, 0.2f);
    EXPECT_LT(rec->enters[0].normal.y, -0.9f) << "normal points from the planet towards the hero";
    // A kinematic body is never pushed back by the contact.
    EXPECT_NEAR(hero->transform().position().x, 0.0f, 1e-5f);
    EXPECT_TRUE(rec->exits.empty());
    TearDown();
  }
}

TEST_F(PhysicsTest, HeroOrbitingAPlanetItTouchesGetsNoNewContactsUntilItLeaves) {
  CircleCollider2D* planet = StaticCircle("Planet", {0, 0}, 0.6f);
  Rigidbody2D* hero = KinematicHero({0, 0.8f});
  auto* rec = hero->gameObject().AddComponent<Recorder>();
  rec->moving = false;
  Frames(3);
  ASSERT_EQ(rec->enters.size(), 1u);
  for (int i = 0; i < 60; ++i) {  // circle the planet by moving the transform, as the hero does
    // 60 turns of 6 degrees make a full circle. The centres stay 0.8 apart, under the touching
    // distance of 0.6 + 0.25 = 0.85, so the contact is never broken.
    hero->transform().RotateAround({0, 0, 0}, Vector3::forward(), 6.0f);
    Frames(1);
  }
  EXPECT_EQ(rec->enters.size(), 1u);
  EXPECT_TRUE(rec->exits.empty());
  hero->transform().set_position({0, 3});  // teleport away
  Frames(2);
  ASSERT_EQ(rec->exits.size(), 1u);
  EXPECT_EQ(rec->exits[0].other, planet);
}

TEST_F(PhysicsTest, EnteringATriggerCallsBackOnceOnBothSidesAndLeavingItOnce) {
  auto* chunk = GameObject::Create("Chunk");
  chunk->transform().set_position({0, 2});
  auto* area = chunk->AddComponent<BoxCollider2D>();
  area->set_size({4, 1});
  area->set_isTrigger(true);
  auto* chunkRec = chunk->AddComponent<Recorder>();
  chunkRec->moving = false;
  Rigidbody2D* hero = KinematicHero({0, 0});
  auto* rec = hero->gameObject().AddComponent<Recorder>();
  rec->stopOnContact = false;

  // With its radius of 0.25 the hero overlaps the area from y 1.25 to 2.75, so both the enter and
  // the exit fall within the run.
  Frames(60);  // flies through the area (y 1.5..2.5) and on to y = 10

  ASSERT_EQ(rec->triggerEnters.size(), 1u);
  EXPECT_EQ(rec->triggerEnters[0], area);
  ASSERT_EQ(chunkRec->triggerEnters.size(), 1u);
  EXPECT_EQ(chunkRec->triggerEnters[0], hero->GetComponent<CircleCollider2D>());
  EXPECT_EQ(rec->triggerExits.size(), 1u);
  EXPECT_TRUE(rec->enters.empty()) << "a trigger is not a contact";
  EXPECT_NEAR(hero->transform().position().x, 0.0f, 1e-5f) << "a trigger pushes nothing";
  EXPECT_GT(hero->transform().position().y, 9.0f);
}

TEST_F(PhysicsTest, ACoinSwitchedOffInItsTriggerCallbackIsNotCollectedAgain) {
  // The hero switches a coin off when it touches it; passing the same spot again must not fire.
  class Collector : public Component {
   public:
    int coins = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
      if (other.gameObject().CompareTag("Bonus")) {
        ++coins;
        // This takes the collider out of the world from inside the physics callback that is
        // reporting it.
        other.gameObject().SetActive(false);
      }
    }
  };
  CircleCollider2D* coin = StaticCircle("Coin", {0, 1}, 0.2f);
  coin->set_isTrigger(true);
  coin->gameObject().tag = "Bonus";
  Rigidbody2D* hero = KinematicHero({0, 0});
  auto* collector = hero->gameObject().AddComponent<Collector>();
  hero->set_velocity({0, 5});
  // 30 frames at 5 units/s carry the hero 2.5 units up and 30 more bring it back, so it crosses
  // the coin at y 1 twice.
  Frames(30);
  hero->set_velocity({0, -5});
  Frames(30);
  EXPECT_EQ(collector->coins, 1);
  EXPECT_FALSE(coin->isInWorld());
}

TEST_F(PhysicsTest, SwitchingAColliderOffEndsItsContactAndSwitchingItOnStartsANewOne) {
  CircleCollider2D* planet = StaticCircle("Planet", {0, 0}, 0.6f);
  Rigidbody2D* hero = KinematicHero({0, 0.7f});
  auto* rec = hero->gameObject().AddComponent<Recorder>();
  rec->moving = false;
  Frames(2);
  ASSERT_EQ(rec->enters.size(), 1u);
  planet->set_enabled(false);
  Frames(2);
  ASSERT_EQ(rec->exits.size(), 1u) << "the other side learns that the contact ended";
  EXPECT_EQ(rec->exits[0].other, planet);
  // The object goes inactive before its collider is enabled again, which shows that enabled alone
  // is not enough: object and collider must both be on.
  planet->gameObject().SetActive(false);
  planet->set_enabled(true);
  Frames(2);
  EXPECT_EQ(rec->enters.size(), 1u) << "an inactive object's collider takes no part";
  planet->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(rec->enters.size(), 2u);
}

TEST_F(PhysicsTest, DynamicBodiesCollideWithStaticOnesAndTwoStaticCollidersNeverPair) {
  auto* ground = GameObject::Create("Ground");
  ground->transform().set_position({0, -1});
  ground->AddComponent<BoxCollider2D>()->set_size({10, 1});
  auto* groundRec = ground->AddComponent<Recorder>();
  groundRec->moving = false;
  CircleCollider2D* other = StaticCircle("Static", {0, -1}, 0.5f);  // overlaps the ground
  auto* otherRec = other->gameObject().AddComponent<Recorder>();
  otherRec->moving = false;

  auto* ball = GameObject::Create("Ball");
  // At x 3 the ball is clear of the static circle, so the ground's one enter has to be the ball's.
  // The ground's top is at -0.5, so the ball's centre rests at -0.5 + 0.25 = -0.25.
  ball->transform().set_position({3, 1});
  auto* rb = ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->set_radius(0.25f);
  // The fall of 1.25 units takes about half a second; the rest of the 2 s lets the ball settle.
  Frames(120);

  EXPECT_NEAR(ball->transform().position().y, -0.25f, 0.03f) << "the ball rests on the ground";
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
  EXPECT_EQ(groundRec->enters.size(), 1u);
  EXPECT_TRUE(otherRec->enters.empty()) << "static colliders do not report each other";
}
