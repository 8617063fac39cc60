// SoundManager: the game scene's short sound effects, each through its own 2D source, played
// only while sound is switched on ("sound_enable" is 1; absent reads as on).
//   SoundManager::instance->PlayShoot();
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
 public:
  static inline engine::Handle<SoundManager> instance;
  engine::Handle<engine::Camera> cam;
  std::shared_ptr<engine::AudioClip> hit_sound_audioclip, point_sound_audioclip, shoot_sound_audioclip,
      arrive_sound_audioclip, explosion_sound_audioclip;
  engine::Handle<engine::AudioSource> hitSound, pointSound, shootSound, arriveSound, explosionSound;

  void Start() override;
  void PlayHitSound();
  void PlayShoot();
  void PlayPointSound();

 private:
  void Play(engine::AudioSource* source, bool newPitch);
};

}  // namespace game
