#include "game/scenes/scenes.h"

#include <string>

#include "engine/core/scene_manager.h"

namespace game {

void RegisterScenes() {
  for (const SceneEntry& s : kScenes) engine::SceneManager::Register(s.buildIndex, std::string(s.name), s.build);
}

}  // namespace game
