// The hero's and the camera's calls into their partners: the session controller, the in-game
// screens, the camera and the effects. Until the controller and the effects are in the build,
// each call does what a scene without them needs: nothing, or the one partner that exists.
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/player.h"
#include "game/screens/game_ui.h"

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

GameUI* Player::Screens() const { return FindObjectOfType<GameUI>(); }

CameraController* Player::Camera() const {
  engine::Camera* main = engine::Camera::main();
  return main ? main->GetComponent<CameraController>() : nullptr;
}

bool Player::IsPlanet(const GameObject& /*go*/) { return false; }
bool Player::EnterChunkTrigger(GameObject& /*go*/) { return false; }
void Player::CollectCoin() {}
void Player::EndRunByHit() {}

bool CameraController::Playing() const { return true; }

}  // namespace game
