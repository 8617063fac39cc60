// The hero as design-time content: the object "Player" (tagged "Player") with the skeleton cat
// (skin "tom" until the save record names another), a kinematic body whose circle collider
// reaches a little below the feet, the aim guide's line and its two gradients, and the two jet
// flames. The scene sets the partners (controller, camera, screens, effects, sounds).
//   Player* hero = BuildHero({0, 0.5f, 0});
//   hero->gameController = controller;  hero->cameraController = camera;  ...
#pragma once
#include "engine/core/math.h"
#include "game/gameplay/player.h"

namespace game {

// The hero standing at `position` (its feet), flying up until it meets a planet.
Player* BuildHero(engine::Vector3 position);

}  // namespace game
