// The hero's and the camera's calls into the session controller. Until the controller is in the
// build they do nothing (the chunk trigger is still switched off), and the camera always follows.
#include "engine/core/game_object.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/player.h"

namespace game {

using namespace engine;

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
