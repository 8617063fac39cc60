#include "game/gameplay/background_particles.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/level_chunk.h"

namespace game {

using namespace engine;

namespace {

// A copy of a decoration template: its particle field settings, under `parent`.
GameObject* CopyField(const GameObject& tpl, Transform& parent) {
  auto* go = GameObject::Create(tpl.name(), &parent);
  if (auto* src = tpl.GetComponent<ParticleSystem>()) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->texture = src->texture;
    ps->main = src->main;
    ps->shape = src->shape;
    ps->emission = src->emission;
    ps->colorOverLifetime = src->colorOverLifetime;
    ps->sizeOverLifetime = src->sizeOverLifetime;
    ps->additive = src->additive;
    ps->sortingOrder = src->sortingOrder;
  }
  return go;
}

}  // namespace

void BackgroundParticles::OnStart() {
  auto build = [this](Handle<GameObject>& tpl, std::array<Handle<GameObject>, kPoolSize>& pool) {
    pool = {};
    if (!tpl) return;
    pool[0] = tpl;
    tpl->SetActive(false);
    for (int i = 1; i < kPoolSize; ++i) {
      GameObject* copy = CopyField(*tpl, transform());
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
  Vector3 centre = levelChunk->Level_bounds.center;
  // A chunk placed again lets go of what it carried before.
  for (auto* pool : {&big_particles_list, &small_particles_list, &small_stars_particles_list})
    for (auto& member : *pool)
      if (member && member->transform().parent() == &levelChunk->transform()) {
        member->SetActive(false);
        member->transform().SetParent(&transform());
      }
  for (auto* pool : {&big_particles_list, &small_particles_list, &small_stars_particles_list}) {
    for (auto& member : *pool) {
      if (!member || member->activeInHierarchy()) continue;
      member->transform().set_position(centre);
      member->transform().SetParent(&levelChunk->transform());
      member->SetActive(true);
      break;
    }
  }
}

}  // namespace game
