// The main-menu scene (build index 1, --scene menu): a starry background, the mascot standing on
// a small planet, and the menu's three panels (main, quit question, skins) on one canvas, every
// control carrying the selection reticle. MainMenu (game/screens) runs it.
#pragma once

namespace game {

void BuildMainMenu();

}  // namespace game
