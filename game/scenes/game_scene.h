// Scene 2, the game: camera and rink, the hero, the five tiers of level chunks, the effects and
// sounds, the breakable planet templates, the vignette and the in-game screens, wired to the
// game controller. With --autoplay an automatic player joins.
#pragma once

namespace game {

class CameraController;

// The game's camera ("MainCamera") with its controller, the rink (the field, 5 units wide, which
// sets the zoom) and the backdrop that moves with it. The dev scenes share it.
CameraController* BuildGameCamera();

// Builds the game scene's objects.
void BuildGameScene();

}  // namespace game
