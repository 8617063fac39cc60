// The scene list of the build: 0 splash, 1 main menu, 2 game, and the dev scenes reachable by
// name with --scene. Each scene is a builder function in this folder.
#pragma once

namespace game {

// Registers every scene with the engine's SceneManager.
void RegisterScenes();

}  // namespace game
