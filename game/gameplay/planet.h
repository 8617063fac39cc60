// Planet: the component on every planet object of a level chunk. The size class fixes the
// object's name, uniform scale and circle collider radius (the table below); the hero picks its
// orbit speed from the scale and an explosion its breakable copy from the class.
//   auto* planet = go->AddComponent<Planet>();
//   planet->spriteRenderer = sprite;  planet->planet_size = Planet::PlanetSize::Level_3;
//   planet->ApplySize();              // "Planet_3", scale 0.8, collider radius 0.6
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

// Layer of the planets (the aim guide's ray tests against it) and of the obstacles.
inline constexpr int kPlanetsLayer = 8;
inline constexpr int kObstaclesLayer = 9;
inline constexpr const char* kPlanetsLayerName = "Planets";
inline constexpr const char* kObstaclesLayerName = "Obstacles";

class Planet : public engine::Component {
 public:
  // Largest (Level_1) to smallest (Level_5); stored as a 32-bit integer.
  enum class PlanetSize : int { Level_1 = 0, Level_2 = 1, Level_3 = 2, Level_4 = 3, Level_5 = 4 };

  struct SizeInfo {
    const char* name;
    float scale;
    float colliderRadius;  // local units
  };
  // The size table; null for a value outside it.
  static const SizeInfo* Size(PlanetSize size);

  engine::Handle<engine::SpriteRenderer> spriteRenderer;  // the planet's picture
  PlanetSize planet_size = PlanetSize::Level_1;

  // Applies the size class to the object's name, scale and circle collider. A class outside the
  // table logs "Warning: The type is not valid", still sets the radius, and falls back to Level_1
  // so the planet stays one that can be landed on and exploded.
  void ApplySize();
  // Shows the planet's sprite again (after an explosion hid it).
  void OnReset();
  // Called when the planet explodes; a planet stays a static body.
  void make_dynamic_body() {}
};

}  // namespace game
