// The hero's and the camera's calls into the session controller, the level chunks and the
// effects. Until the controller and the effects are in the build, their calls do nothing.
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"

namespace game {

using namespace engine;

void Player::ShowFlames(bool /*on*/) {}
void Player::StartFlames() {}
void Player::StepFlames() {}
ParticleSystem* Player::LandParticle() const { return nullptr; }
ParticleSystem* Player::ShootParticle() const { return nullptr; }
ParticleSystem* Player::BonusParticle() const { return nullptr; }
void Player::PlayShootSound() {}
void Player::PlayHitSound() {}

bool Player::IsPlanet(const GameObject& go) { return go.GetComponent<Planet>() != nullptr; }

bool Player::EnterChunkTrigger(GameObject& go) {
  auto* chunk = go.GetComponent<LevelChunk>();
  if (!chunk) return false;
  if (chunk->EnterTriggerArea) chunk->EnterTriggerArea->set_enabled(false);
  return true;
}
void Player::CollectCoin() {}
void Player::EndRunByHit() {}

bool CameraController::Playing() const { return true; }

}  // namespace game
