// The "MusicManager" object template: the music player with its two looping clips
// (audio/music_menu.ogg, audio/music_game.ogg). Registered before the player is built after
// the first scene loads.
#pragma once

namespace game {

// Registers (or replaces) the template with the engine's Resources.
void RegisterMusicTemplate();

}  // namespace game
