// The game scene's effects as design-time content: particle fields and bursts, the
// BackgroundParticles object with its three decoration templates and three one-shot bursts, the
// SoundManager with its five clips, and the hero's jet-flame flip-books. Objects live with the scene.
//   BackgroundParticles* effects = BuildBackgroundParticles();
//   SoundManager* sounds = BuildSoundManager(camera);
//   SimpleSpritePlayer* flame = BuildJetFlame("fire_left", &hero->transform(), {-0.08f, -0.3f, 0});
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/simple_sprite_player.h"
#include "game/gameplay/sound_manager.h"

namespace game {

// A continuous, prewarmed field of slow particles filling `area` (world units) around its object.
engine::ParticleSystem* FieldParticles(const char* name, const std::string& texture, engine::Vector2 area, float rate,
                                       engine::MinMax size, engine::Color color, int sortingOrder);
// A one-shot burst of `count` particles flying out at up to `speed` units/s; plays when told.
engine::ParticleSystem* BurstParticles(const char* name, const std::string& texture, int count, float speed, float size,
                                       engine::Color color);

// The "BackgroundParticles" object: decoration templates sized to a chunk, and the landing dust,
// shot and coin bursts. Call OnStart() before the first chunk is decorated.
BackgroundParticles* BuildBackgroundParticles();
// The "SoundManager" object with the five effect clips; its sources follow `camera`.
SoundManager* BuildSoundManager(engine::Camera* camera);
// A jet flame under `parent`: a sprite hung from its nozzle at `localPosition`, `width` units
// wide, and the flip-book of the six jet frames at 0.1 s each, looping (not yet playing).
SimpleSpritePlayer* BuildJetFlame(const char* name, engine::Transform* parent, engine::Vector3 localPosition,
                                  float width = 0.16f);

}  // namespace game
