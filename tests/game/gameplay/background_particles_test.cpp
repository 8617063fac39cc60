/*
 * Checks how BackgroundParticles decorates level chunks from three pools of ten particle objects.
 * The fixture builds the templates, starts the component by hand and then plays the spawn step
 * itself: a chunk is switched on, placed and handed over, and one member of each pool moves under
 * it. A member is free again once it is inactive in the hierarchy, so switching a chunk off
 * releases its decorations without detaching them.
 */
#include "game/gameplay/background_particles.h"

#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_fixture.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/level_chunk.h"

namespace {

using namespace engine;
using game::BackgroundParticles;
using game::LevelChunk;

class BackgroundParticlesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    bp = GameObject::Create("BackgroundParticles")->AddComponent<BackgroundParticles>();
    for (auto* tpl : {&bp->big_glow_particle, &bp->small_particle, &bp->small_stars_particle}) {
      auto* ps = GameObject::Create("field")->AddComponent<ParticleSystem>();
      // A recognisable rate, so that the pool test can tell a copy of the template from a newly
      // made particle system.
      ps->emission.rateOverTime = 7;
      ps->sortingOrder = -80;
      *tpl = &ps->gameObject();
    }
    // Called by hand once the templates are set, because the pools are built from them.
    bp->OnStart();
  }
  // A chunk switched on and placed at `y`, as the spawn step does, then decorated.
  LevelChunk* Place(LevelChunk* chunk, float y) {
    chunk->gameObject().SetActive(true);
    chunk->transform().set_position({0, y, 0});
    chunk->OnSpawnChunk();
    bp->OnSpawnLevelChunk(chunk);
    return chunk;
  }
  static LevelChunk* NewChunk() {
    auto* go = GameObject::Create("chunk");
    go->AddComponent<BoxCollider2D>()->set_isTrigger(true);
    return go->AddComponent<LevelChunk>();
  }
  // Pool members carried by the chunk.
  static int Carried(LevelChunk* c) {
    int n = 0;
    // NewChunk adds no children of its own, so each active child counted here is a decoration.
    for (Transform* t : c->transform().children()) n += t->gameObject().activeSelf();
    return n;
  }
  BackgroundParticles* bp = nullptr;
};

TEST_F(BackgroundParticlesTest, StartBuildsThreePoolsOfTenFromTheTemplatesAllSwitchedOff) {
  for (auto* pool : {&bp->big_particles_list, &bp->small_particles_list, &bp->small_stars_particles_list}) {
    for (size_t i = 0; i < pool->size(); ++i) {
      ASSERT_TRUE((*pool)[i]) << i;
      EXPECT_FALSE((*pool)[i]->activeSelf()) << i;
      auto* ps = (*pool)[i]->GetComponent<ParticleSystem>();
      ASSERT_NE(ps, nullptr);
      EXPECT_EQ(ps->emission.rateOverTime, 7) << "a copy keeps the template's field";
      // Slot 0 is the template itself, which stays where it was created; only the nine copies hang
      // under the component.
      if (i > 0) EXPECT_EQ((*pool)[i]->transform().parent(), &bp->transform());
    }
  }
  EXPECT_EQ(bp->big_particles_list[0], bp->big_glow_particle);
  bp->OnStart();
  // Three pools of nine copies make 27; a second build would add more.
  EXPECT_EQ(bp->transform().childCount(), 27) << "built once";
}

TEST_F(BackgroundParticlesTest, EachChunkGetsOneOfEachAtItsCentreUntilAPoolRunsOut) {
  std::vector<LevelChunk*> chunks;
  // One chunk more than a pool holds, in slots ten units apart from 2.5 up to 102.5.
  for (int i = 0; i < 11; ++i) chunks.push_back(Place(NewChunk(), 2.5f + 10 * i));
  GameObject* first = bp->big_particles_list[0].get();
  EXPECT_EQ(first->transform().parent(), &chunks[0]->transform());
  EXPECT_FLOAT_EQ(first->transform().position().y, 7.5f) << "the centre of the chunk's bounds";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Carried(chunks[i]), 3) << i;
  EXPECT_EQ(Carried(chunks[10]), 0) << "all ten of every pool decorate placed chunks";

  // Retiring a chunk frees what it carries for the next one.
  chunks[0]->gameObject().SetActive(false);
  LevelChunk* twelfth = Place(NewChunk(), 112.5f);
  EXPECT_EQ(Carried(twelfth), 3);
  EXPECT_EQ(first->transform().parent(), &twelfth->transform());
}

TEST_F(BackgroundParticlesTest, AChunkPlacedAgainCarriesOneOfEachNotTwo) {
  LevelChunk* a = Place(NewChunk(), 2.5f);
  Place(NewChunk(), 12.5f);
  a->gameObject().SetActive(false);  // retired, its decorations still under it
  Place(a, 32.5f);                   // drawn again
  EXPECT_EQ(Carried(a), 3);
  for (Transform* t : a->transform().children())
    EXPECT_FLOAT_EQ(t->position().y, 37.5f) << "at the new centre";
  int free = 0;
  for (auto& m : bp->small_particles_list) free += !m->activeInHierarchy();
  // Ten members less one on each of the two placed chunks; a decoration left behind on the reused
  // chunk would make it 7.
  EXPECT_EQ(free, 8) << "the released member went back to the pool";
}

}  // namespace
