// BackgroundParticles: decorates each placed level chunk with background particle fields taken
// from three fixed pools of ten (big glow, small particles, small stars), and owns the three
// one-shot bursts the hero and the controller fire (landing dust, shot, coin sparkle). Pool
// members are attached to the chunk they decorate, so a retired chunk frees them.
//   bp->OnStart();                      // before the first chunk is placed
//   bp->OnSpawnLevelChunk(chunk);       // after the chunk was switched on and moved
//   bp->land_particle->Play();
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace game {

class LevelChunk;

class BackgroundParticles : public engine::Component {
 public:
  static constexpr int kPoolSize = 10;
  // Design-time: one template of each decoration (a particle field object).
  engine::Handle<engine::GameObject> big_glow_particle, small_particle, small_stars_particle;
  // Design-time: the one-shot effects.
  engine::Handle<engine::ParticleSystem> land_particle, shoot_particle, bonus_particle;
  // The pools: element 0 is the template itself, 1..9 its copies under this object.
  std::array<engine::Handle<engine::GameObject>, kPoolSize> big_particles_list, small_particles_list,
      small_stars_particles_list;

  // Builds the three pools of ten (30 objects, once); every member switched off.
  void OnStart();
  // Lets go of the decorations the chunk still carries from an earlier placement, then puts the
  // first free member of each pool at the chunk's centre, under the chunk, switched on (a pool
  // whose ten members all decorate placed chunks gives none).
  void OnSpawnLevelChunk(LevelChunk* levelChunk);

 private:
  bool built_ = false;
};

}  // namespace game
