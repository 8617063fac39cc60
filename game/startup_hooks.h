// The one list of start-up hooks of the game (see engine/core/startup.h for the stages).
#pragma once

namespace game {

// Registers every start-up hook of the game, in order.
void RegisterStartupHooks();

}  // namespace game
