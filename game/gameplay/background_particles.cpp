/*
 * Builds three pools of particle objects and lends one member of each to a level chunk as it is
 * placed. No list of free members is kept: parenting ties a member to its chunk, so switching the
 * chunk off frees it. OnStart has to run first, as it fills the pools that OnSpawnLevelChunk
 * searches.
 */
#include "game/gameplay/background_particles.h"

#include "game/gameplay/level_chunk.h"

namespace game {

using namespace engine;

namespace {

// A copy of a decoration template under `parent`: its place, scale, layer and particle field.
GameObject* CopyDecoration(const GameObject& tpl, Transform& parent) {
  auto* go = GameObject::Create(tpl.name(), &parent);
  go->layer = tpl.layer;
  go->transform().set_position(tpl.transform().position());
  go->transform().set_localScale(tpl.transform().localScale());
  // Only the settings listed here reach the copies. One left out would still show on the template,
  // which is itself pool member 0, so members would differ.
  if (auto* src = tpl.GetComponent<ParticleSystem>()) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main = src->main;
    ps->emission = src->emission;
    ps->shape = src->shape;
    ps->colorOverLifetime = src->colorOverLifetime;
    ps->sizeOverLifetime = src->sizeOverLifetime;
    ps->texture = src->texture;
    ps->additive = src->additive;
    ps->sortingOrder = src->sortingOrder;
  }
  return go;
}

}  // namespace

void BackgroundParticles::OnStart() {
  if (built_) return;
  built_ = true;
  auto build = [this](Handle<GameObject>& tpl, std::array<Handle<GameObject>, kPoolSize>& pool) {
    pool = {};
    // Without a template the pool keeps empty handles, which OnSpawnLevelChunk skips.
    if (!tpl) return;
    pool[0] = tpl;
    tpl->SetActive(false);
    for (int i = 1; i < kPoolSize; ++i) {
      GameObject* copy = CopyDecoration(*tpl, transform());
      pool[static_cast<size_t>(i)] = copy;
      copy->SetActive(false);
    }
  };
  build(big_glow_particle, big_particles_list);
  build(small_particle, small_particles_list);
  build(small_stars_particle, small_stars_particles_list);
}

void BackgroundParticles::OnSpawnLevelChunk(LevelChunk* levelChunk) {
  if (!levelChunk) return;
  Transform& chunk = levelChunk->transform();
  const Vector3 centre = levelChunk->Level_bounds.center;
  for (auto* pool : {&big_particles_list, &small_particles_list, &small_stars_particles_list}) {
    // A chunk placed again lets go of what it carried last time, so it gets one of each, not two.
    for (auto& member : *pool)
      if (member && member->transform().parent() == &chunk) {
        // Once switched off, the member is free for the search below, which may hand it straight
        // back.
        member->SetActive(false);
        member->transform().SetParent(&transform());
      }
    for (auto& member : *pool) {
      // The test is on the hierarchy because a member under a switched-off chunk still has its own
      // flag on, yet is free to take.
      if (!member || member->activeInHierarchy()) continue;
      member->transform().set_position(centre);
      member->transform().SetParent(&chunk);
      member->SetActive(true);
      break;
    }
  }
}

}  // namespace game
