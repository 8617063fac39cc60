#include "game/gameplay/planet.h"

#include "engine/render/sprite_renderer.h"

namespace game {

void Planet::OnReset() {
  if (spriteRenderer) spriteRenderer->set_enabled(true);
}

}  // namespace game
