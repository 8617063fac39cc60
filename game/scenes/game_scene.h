// Scene 2, the game: camera and rink, the hero, the five tiers of level chunks, the effects and
// sounds, the breakable planet templates, the vignette and the in-game screens, wired to the
// game controller. With --autoplay an automatic player joins.
#pragma once

namespace game {

// Builds the game scene's objects.
void BuildGameScene();

}  // namespace game
