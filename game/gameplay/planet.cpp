/*
 * Indexes a constant table with a planet's size class and copies the chosen row onto its game
 * object; a reset only brings the sprite back.
 */
#include "game/gameplay/planet.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/sprite_renderer.h"

namespace game {
namespace {

// Row order must follow the enum values 0 to 4, since the class is the index. Radii are before
// scaling: Planet_3 gets 0.8 x 0.6 = 0.48 in the world.
constexpr Planet::SizeInfo kSizes[] = {
    {"Planet_1", 1.0f, 0.6f}, {"Planet_2", 0.9f, 0.6f}, {"Planet_3", 0.8f, 0.6f},
    {"Planet_4", 0.6f, 0.6f}, {"Planet_5", 0.5f, 0.6f},
};

}  // namespace

const Planet::SizeInfo* Planet::Size(PlanetSize size) {
  int i = static_cast<int>(size);
  return i >= 0 && i < static_cast<int>(std::size(kSizes)) ? &kSizes[i] : nullptr;
}

void Planet::ApplySize() {
  auto* collider = GetComponent<engine::CircleCollider2D>();
  const SizeInfo* info = Size(planet_size);
  if (!info) {
    engine::Debug::LogWarning("Warning: The type is not valid", &gameObject());
    if (collider) collider->set_radius(kSizes[0].colliderRadius);
    planet_size = PlanetSize::Level_1;
    info = &kSizes[0];
  }
  gameObject().set_name(info->name);
  transform().set_localScale({info->scale, info->scale, 1});
  if (collider) collider->set_radius(info->colliderRadius);
}

void Planet::OnReset() {
  if (spriteRenderer) spriteRenderer->set_enabled(true);
}

}  // namespace game
