// The one list of start-up hooks of the game (see engine/core/startup.h for the stages).
#pragma once

namespace game {

// Installs the engine libraries and SDK stand-ins the game runs on (input, physics, renderer,
// audio, tweens, the device bridge, ad mediation, the HTTP poll), after the window is open.
void InstallPlatform();

// Registers every start-up hook of the game, in order.
void RegisterStartupHooks();

}  // namespace game
