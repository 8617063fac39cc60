/*
 * Registers the recipe from which Resources makes the music player: an object under the given
 * parent with a MusicManager on it.
 */
#include "game/scenes/music_template.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "game/screens/music_manager.h"

namespace game {

namespace {
constexpr const char* kMenuClip = "audio/music_menu.ogg";
constexpr const char* kGameClip = "audio/music_game.ogg";
}  // namespace

void RegisterMusicTemplate() {
  engine::Resources::RegisterTemplate("MusicManager", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("MusicManager", parent);
    // The clips load when the template is used, not when it is registered; the menu clip goes
    // first.
    go->AddComponent<MusicManager>(engine::AudioClip::Load(kMenuClip), engine::AudioClip::Load(kGameClip));
    return go;
  });
}

}  // namespace game
