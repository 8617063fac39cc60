// The hero's and the camera's calls into the session controller, the level chunks, the effects
// and the sounds. Each partner may be unset (a dev scene without it): the call then does nothing.
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/gameplay/sound_manager.h"

namespace game {

using namespace engine;

// The jet flames wait for the flip-book player.
void Player::ShowFlames(bool /*on*/) {}
void Player::StartFlames() {}
void Player::StepFlames() {}

ParticleSystem* Player::LandParticle() const {
  return backgroundParticles ? backgroundParticles->land_particle.get() : nullptr;
}
ParticleSystem* Player::ShootParticle() const {
  return backgroundParticles ? backgroundParticles->shoot_particle.get() : nullptr;
}
ParticleSystem* Player::BonusParticle() const {
  return backgroundParticles ? backgroundParticles->bonus_particle.get() : nullptr;
}
void Player::PlayShootSound() {
  if (soundManager) soundManager->PlayShoot();
}
void Player::PlayHitSound() {
  if (soundManager) soundManager->PlayHitSound();
}

bool Player::IsPlanet(const GameObject& go) { return go.GetComponent<Planet>() != nullptr; }

bool Player::EnterChunkTrigger(GameObject& go) {
  auto* chunk = go.GetComponent<LevelChunk>();
  if (!chunk) return false;
  if (chunk->EnterTriggerArea) chunk->EnterTriggerArea->set_enabled(false);
  if (gameController) gameController->SpawnLevel();
  return true;
}
void Player::CollectCoin() {
  if (gameController) gameController->IncreaseCoin();
}
void Player::EndRunByHit() {
  if (gameController) gameController->GameEnd(true);
}

bool CameraController::Playing() const { return !game_controller || game_controller->InGame; }

}  // namespace game
