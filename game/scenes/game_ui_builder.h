// Builds the in-game screens of the game scene: one canvas with the HUD, the save-me offer, the
// high-score count-up, game over and the gift box, each an animated view, and a GameUI wired to
// them. Every button carries the selection indicator, so arrows or a D-pad and Enter reach it
// with the reticle on it. The objects belong to the scene being built.
//   GameUI* ui = BuildGameUI(controller);     // the game scene's builder
//   controller->game_ui = ui;
#pragma once

namespace game {

class GameSession;
class GameUI;

// Sorting order of the in-game screens' canvas (over the world, under the transition cover).
inline constexpr int kGameUICanvasOrder = 20;

// The canvas "GameUICanvas" with the five panels and a GameUI on it, its controller `controller`.
GameUI* BuildGameUI(GameSession* controller);

}  // namespace game
