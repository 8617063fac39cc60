/*
 * Fades two looping tracks in and out by moving their volumes over time. PlayMenuMusic,
 * PlayGameMusic and StopMusic all end in StartFadeRoutine, which cancels the fade in progress and
 * starts FadeTracks as a coroutine. FadeTracks starts from the volumes it finds, so a fade that
 * replaces another goes on from the current loudness. Awake has to build the tracks before a
 * request has anything to play.
 */
#include "game/screens/music_manager.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "game/screens/settings.h"

namespace game {

using engine::AudioSource;
using engine::Handle;

namespace {
constexpr const char* kTemplateName = "MusicManager";

Handle<AudioSource> MakeTrack(engine::GameObject& parent, const char* name, std::shared_ptr<engine::AudioClip> clip) {
  auto* go = engine::GameObject::Create(name, &parent);
  auto* source = go->AddComponent<AudioSource>();
  source->set_clip(std::move(clip));
  source->spatialBlend = 0;
  source->set_loop(true);
  // Silent until a fade raises it, because FadeTracks takes the current volume as its starting
  // point.
  source->set_volume(0);
  return source;
}

bool Playing(const Handle<AudioSource>& s) { return s && s->isPlaying(); }
}  // namespace

void MusicManager::AutoLoad() {
  if (!engine::Resources::HasTemplate(kTemplateName)) {
    engine::Debug::LogWarning("Music Manager prefab not found in Resources");
    return;
  }
  engine::GameObject* go = engine::Resources::Instantiate(kTemplateName);
  if (go) engine::DontDestroyOnLoad(go);
}

// Claims instance and builds both tracks while it is created (not on its first frame), so a scene
// started directly finds the player when its components start.
void MusicManager::Awake() {
  // A duplicate leaves here without building tracks, so its two handles stay empty.
  if (!engine::ClaimSingleInstance(this, instance)) return;
  menu_music = MakeTrack(gameObject(), "menu_music", MainMenu_audioclip);
  game_music = MakeTrack(gameObject(), "game_music", Game_audioclip);
}

void MusicManager::PlayMenuMusic() { CrossFadeTo(menu_music.get(), game_music.get()); }

void MusicManager::PlayGameMusic() { CrossFadeTo(game_music.get(), menu_music.get()); }

void MusicManager::CrossFadeTo(AudioSource* track, AudioSource* other) {
  // With sound off the request is dropped; music that already plays is not stopped here.
  if (!Settings::SoundOn()) return;
  if (track && track->isPlaying()) return;
  StartFade(track, other);
}

// Fades out both tracks when both play: during a cross-fade the one fading in plays too, and
// a run that ends within a fade must not leave it playing.
void MusicManager::StopMusic() {
  std::vector<Handle<AudioSource>> playing;
  if (Playing(menu_music)) playing.push_back(menu_music);
  if (Playing(game_music)) playing.push_back(game_music);
  if (playing.empty()) return;
  StartFadeRoutine(nullptr, std::move(playing));
}

void MusicManager::StartFade(AudioSource* fadeIn, AudioSource* fadeOut) {
  std::vector<Handle<AudioSource>> outs;
  if (fadeOut) outs.push_back(fadeOut);
  StartFadeRoutine(fadeIn, std::move(outs));
}

// The cancelled fade never reaches its closing steps, so its tracks keep playing at the volume
// they had. The new fade must therefore name each track that should end up silent.
void MusicManager::StartFadeRoutine(Handle<AudioSource> fadeIn, std::vector<Handle<AudioSource>> fadeOuts) {
  if (fadeRoutine) StopCoroutine(fadeRoutine);
  fadeRoutine = {};
  fadeRoutine = StartCoroutine(FadeTracks(std::move(fadeIn), std::move(fadeOuts), kFadeSeconds));
}

engine::Routine MusicManager::FadeMusic(Handle<AudioSource> fadeIn, Handle<AudioSource> fadeOut, float duration) {
  std::vector<Handle<AudioSource>> outs;
  if (fadeOut) outs.push_back(fadeOut);
  return FadeTracks(std::move(fadeIn), std::move(outs), duration);
}

engine::Routine MusicManager::FadeTracks(Handle<AudioSource> fadeIn, std::vector<Handle<AudioSource>> fadeOuts,
                                         float duration) {
  float elapsed = 0;
  std::vector<float> outStart;
  // A null handle still adds an entry, which keeps outStart index for index with fadeOuts.
  for (auto& s : fadeOuts) outStart.push_back(s ? s->volume() : 0.0f);
  float inStart = fadeIn ? fadeIn->volume() : 0.0f;
  // A track that already plays is not started again and keeps its position.
  if (fadeIn && !fadeIn->isPlaying()) fadeIn->Play();
  while (elapsed < duration) {
    elapsed += engine::Time::unscaledDeltaTime;
    // Halfway, at 0.75 s of 1.5 s, t is 0.5: a track fading out from 0.8 is at 0.4, one fading in
    // from 0.2 is at 0.6. A duration of 0 skips the loop and goes straight to the end state.
    float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    for (size_t i = 0; i < fadeOuts.size(); ++i)
      if (fadeOuts[i]) fadeOuts[i]->set_volume(outStart[i] * (1 - t));
    if (fadeIn) fadeIn->set_volume(inStart + (1 - inStart) * t);
    co_await engine::NextFrame{};
  }
  for (auto& s : fadeOuts) {
    if (!s) continue;
    s->Stop();
    // Back to 0 so that the next fade-in of this track rises from silence.
    s->set_volume(0);
  }
  if (fadeIn) fadeIn->set_volume(1);
  // Cleared so that StartFadeRoutine does not try to stop a fade that has ended.
  fadeRoutine = {};
}

}  // namespace game
