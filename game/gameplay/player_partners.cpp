// The hero's and the camera's calls into the session controller. A hero or camera without a
// controller (a dev scene) only switches the chunk trigger off, and the camera always follows.
#include "engine/core/game_object.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/player.h"

namespace game {

using namespace engine;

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
