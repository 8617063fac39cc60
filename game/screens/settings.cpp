/*
 * Creates the object that holds the stored sound switch and claims it as the single instance.
 */
#include "game/screens/settings.h"

#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"

namespace game {

void Settings::AutoInit() {
  engine::GameObject::Create("Settings")->AddComponent<Settings>();
}

void Settings::Awake() { engine::ClaimSingleInstance(this, Instance); }

}  // namespace game
