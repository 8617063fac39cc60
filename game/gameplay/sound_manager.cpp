#include "game/gameplay/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/screens/settings.h"
#include "engine/render/camera.h"

namespace game {

using namespace engine;

void SoundManager::Start() {
  instance = this;
  auto make = [this](const char* name, const std::shared_ptr<AudioClip>& clip, float volume) {
    auto* go = GameObject::Create(name, &gameObject());
    auto* src = go->AddComponent<AudioSource>();
    src->set_clip(clip);
    src->set_volume(volume);
    return Handle<AudioSource>(src);
  };
  hitSound = make("hitSound", hit_sound_audioclip, 1);
  pointSound = make("pointSound", point_sound_audioclip, 1);
  shootSound = make("shootSound", shoot_sound_audioclip, 0.5f);
  arriveSound = make("arriveSound", arrive_sound_audioclip, 1);
  explosionSound = make("explosionSound", explosion_sound_audioclip, 1);
}

void SoundManager::Play(AudioSource* source, bool newPitch) {
  if (!Settings::SoundOn()) return;
  if (!source) return;
  if (cam) source->transform().set_position(cam->transform().position());
  if (newPitch) source->set_pitch(Random::Range(0.95f, 1.05f));
  source->Play();
}

void SoundManager::PlayHitSound() { Play(hitSound.get(), true); }
void SoundManager::PlayShoot() { Play(shootSound.get(), true); }
void SoundManager::PlayPointSound() { Play(pointSound.get(), false); }

}  // namespace game
