// SoundManager: the game scene's short sound effects, each through its own 2D source under the
// manager's object, played only while sound is switched on (the "sound_enable" setting is 1; a
// setting that does not exist yet counts as on, as it does for the music).
//   SoundManager::instance->PlayShoot();
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  // The most recently started sound manager (null until one starts, or once it is gone).
  static inline engine::Handle<SoundManager> instance;
  engine::Handle<engine::Camera> cam;  // sources move to it before playing
  std::shared_ptr<engine::AudioClip> hit_sound_audioclip, point_sound_audioclip, shoot_sound_audioclip,
      arrive_sound_audioclip, explosion_sound_audioclip;
  // Created at start, one per clip; arrive and explosion are prepared but nothing plays them.
  engine::Handle<engine::AudioSource> hitSound, pointSound, shootSound, arriveSound, explosionSound;

  void Start() override;
  // The hit sound at a pitch drawn in [0.95, 1.05] (a crash or a knock).
  void PlayHitSound();
  // The shot sound at a pitch drawn in [0.95, 1.05].
  void PlayShoot();
  // The coin sound at its pitch.
  void PlayPointSound();

 private:
  void Play(engine::AudioSource* source, bool newPitch);
};

}  // namespace game
