#include "game/gameplay/sound_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/screens/settings.h"

namespace game {

using namespace engine;

// Volume of the shot source; the others play at full volume.
constexpr float kShootVolume = 0.5f;
// Pitch range of the hit and shot sounds.
constexpr float kPitchLow = 0.95f, kPitchHigh = 1.05f;

void SoundManager::Start() {
  instance = this;
  auto make = [this](const char* name, const std::shared_ptr<AudioClip>& clip, float volume) {
    auto* src = GameObject::Create(name, &gameObject())->AddComponent<AudioSource>();
    src->spatialBlend = 0;
    src->set_clip(clip);
    src->set_volume(volume);
    return Handle<AudioSource>(src);
  };
  hitSound = make("hitSound", hit_sound_audioclip, 1);
  pointSound = make("pointSound", point_sound_audioclip, 1);
  shootSound = make("shootSound", shoot_sound_audioclip, kShootVolume);
  arriveSound = make("arriveSound", arrive_sound_audioclip, 1);
  explosionSound = make("explosionSound", explosion_sound_audioclip, 1);
}

void SoundManager::Play(AudioSource* source, bool newPitch) {
  // The setting, when it exists, must be exactly 1; before it exists sound is on.
  if (!Settings::SoundOn() || !source) return;
  if (cam) source->transform().set_position(cam->transform().position());
  if (newPitch) source->set_pitch(Random::Range(kPitchLow, kPitchHigh));
  source->Play();
}

void SoundManager::PlayHitSound() { Play(hitSound.get(), true); }
void SoundManager::PlayShoot() { Play(shootSound.get(), true); }
void SoundManager::PlayPointSound() { Play(pointSound.get(), false); }

}  // namespace game
