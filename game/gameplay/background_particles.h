// BackgroundParticles: decorates each placed level chunk with background fields taken from three
// fixed pools of ten, and owns the three one-shot bursts (landing dust, shot, coin sparkle).
//   bp->OnStart();   bp->OnSpawnLevelChunk(chunk);   bp->land_particle->Play();
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class LevelChunk;

class BackgroundParticles : public engine::Component {
 public:
  static constexpr int kPoolSize = 10;
  engine::Handle<engine::GameObject> big_glow_particle, small_particle, small_stars_particle;
  engine::Handle<engine::ParticleSystem> land_particle, shoot_particle, bonus_particle;
  std::array<engine::Handle<engine::GameObject>, kPoolSize> big_particles_list, small_particles_list,
      small_stars_particles_list;

  // Builds the pools (element 0 is the template itself); all switched off.
  void OnStart();
  // Puts the first free member of each pool at the chunk's centre, under the chunk.
  void OnSpawnLevelChunk(LevelChunk* levelChunk);
};

}  // namespace game
