// Planet: marks a scene object as a planet the hero can land on, with its size class. The same
// object carries the circle collider and the sprite renderer; the size class picks the breakable
// copy used when the planet explodes.
//   auto* p = go->AddComponent<Planet>();  p->planet_size = Planet::PlanetSize::Level_3;
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Planet : public engine::Component {
 public:
  // Largest (Level_1) to smallest (Level_5); stored as a 32-bit integer.
  enum class PlanetSize : int32_t { Level_1 = 0, Level_2 = 1, Level_3 = 2, Level_4 = 3, Level_5 = 4 };

  engine::Handle<engine::SpriteRenderer> spriteRenderer;  // hidden while shown exploding
  PlanetSize planet_size = PlanetSize::Level_1;

  // Shows the planet's sprite again.
  void OnReset();
  // Called when the planet explodes; nothing to do (the breakable copy does the work).
  void make_dynamic_body() {}
};

}  // namespace game
