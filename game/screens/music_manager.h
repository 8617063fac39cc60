// MusicManager: the background music. Two looping tracks, menu and game, on child audio sources;
// PlayMenuMusic and PlayGameMusic cross-fade to one of them over 1.5 s of real time (a slowed or
// paused game still fades), StopMusic fades out whatever plays. Nothing starts while the sound
// setting is off. The player is built from the "MusicManager" template after the first scene
// loads and claims `instance` while it is created, so scene components find it when they start;
// without the template the app runs silent and `instance` stays null: test it before use.
//   if (MusicManager::instance) MusicManager::instance->PlayGameMusic();
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class MusicManager : public engine::Component {
 public:
  // Seconds of real time every fade takes.
  static constexpr float kFadeSeconds = 1.5f;

  // The one music player; null until the template has been built (and when it is missing).
  static inline engine::Handle<MusicManager> instance;

  MusicManager() = default;
  // The template's design-time clips (either may be null: that track stays silent).
  MusicManager(std::shared_ptr<engine::AudioClip> menuClip, std::shared_ptr<engine::AudioClip> gameClip)
      : MainMenu_audioclip(std::move(menuClip)), Game_audioclip(std::move(gameClip)) {}

  std::shared_ptr<engine::AudioClip> MainMenu_audioclip;
  std::shared_ptr<engine::AudioClip> Game_audioclip;
  // Children "menu_music" and "game_music"; live as long as the player.
  engine::Handle<engine::AudioSource> menu_music;
  engine::Handle<engine::AudioSource> game_music;
  // The fade in progress, or none.
  engine::RoutineId fadeRoutine;

  // Start-up hook (after the first scene loaded): builds the "MusicManager" template and keeps
  // it across scene changes; without it, the warning "Music Manager prefab not found in Resources".
  static void AutoLoad();

  // Cross-fades to the menu track (nothing when sound is off or it already plays).
  void PlayMenuMusic();
  // Cross-fades to the game track (nothing when sound is off or it already plays).
  void PlayGameMusic();
  // Fades out every playing track.
  void StopMusic();
  // Cancels the running fade and starts FadeMusic(fadeIn, fadeOut, 1.5 s).
  void StartFade(engine::AudioSource* fadeIn, engine::AudioSource* fadeOut);
  // The fade routine: fadeIn rises to 1 from where it is, fadeOut falls to 0 and stops, over
  // `duration` seconds of real time. Either may be null.
  engine::Routine FadeMusic(engine::Handle<engine::AudioSource> fadeIn, engine::Handle<engine::AudioSource> fadeOut,
                            float duration);

  void Awake() override;

 private:
  void CrossFadeTo(engine::AudioSource* track, engine::AudioSource* other);
  void StartFadeRoutine(engine::Handle<engine::AudioSource> fadeIn,
                        std::vector<engine::Handle<engine::AudioSource>> fadeOuts);
  engine::Routine FadeTracks(engine::Handle<engine::AudioSource> fadeIn,
                             std::vector<engine::Handle<engine::AudioSource>> fadeOuts, float duration);
};

}  // namespace game
