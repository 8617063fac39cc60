/*
 * Gives the session interface's virtual destructor its one definition.
 */
#include "game/screens/game_session.h"

namespace game {

GameSession::~GameSession() = default;

}  // namespace game
