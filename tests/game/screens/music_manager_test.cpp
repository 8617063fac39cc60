/*
 * Tests the player that owns the menu and the game track and cross-fades between them according to
 * the sound setting. Boot() creates the setting first and then the player from a template
 * registered under the name AutoLoad looks for. The tests start or stop tracks, step frames, and
 * read volume and playing state straight from the two sources. Settings and player are global
 * instances, so each test resets them before and after.
 */
#include "game/screens/music_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/preference_store.h"
#include "game/screens/settings.h"
#include "support/test_support.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::PreferenceStore;

constexpr double kDt = 1.0 / 60.0;

class MusicTest : public testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override { ResetAllForTests(); }
  // Boots the sound setting and the player as the start-up stages do, from a short silent clip.
  static MusicManager* Boot() {
    Settings::AutoInit();
    // 4410 mono samples at 44100 Hz last 0.1 s, far less than a fade, so a track still playing
    // after one shows that looping works.
    auto clip = engine::AudioClip::Create("silence", std::vector<int16_t>(4410), 1, 44100);
    engine::Resources::RegisterTemplate("MusicManager", [clip](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("MusicManager", parent);
      // The same clip serves both tracks; they are told apart by their sources, not by their
      // sound.
      go->AddComponent<MusicManager>(clip, clip);
      return go;
    });
    MusicManager::AutoLoad();
    return MusicManager::instance.get();
  }
  // Rounds to the nearest frame: 0.75 s is 45 frames and 0.8 s is 48, together 1.55 s, just past a
  // fade.
  static void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5), kDt); }
  static AudioSource& Menu() { return *MusicManager::instance->menu_music; }
  static AudioSource& Game() { return *MusicManager::instance->game_music; }
};

TEST_F(MusicTest, SettingAndPlayerExistWithTheStoredValueBeforeAnyFrame) {
  PreferenceStore::SetInt("sound_enable", 0);
  MusicManager* music = Boot();
  ASSERT_TRUE(Settings::Instance);
  EXPECT_FALSE(Settings::Instance->is_sound_enable());
  EXPECT_FALSE(Settings::SoundOn());
  ASSERT_NE(music, nullptr);
  for (AudioSource* track : {&Menu(), &Game()}) {
    EXPECT_TRUE(track->loop());
    EXPECT_EQ(track->volume(), 0.0f);
    EXPECT_FALSE(track->isPlaying());
  }
  EXPECT_EQ(Menu().gameObject().name(), "menu_music");
  EXPECT_EQ(Game().gameObject().name(), "game_music");

  PreferenceStore::DeleteAll();
  // Dropping the instance makes AutoInit read the now empty store again instead of keeping the
  // earlier value.
  Settings::Instance.reset();
  Settings::AutoInit();
  EXPECT_TRUE(Settings::Instance->is_sound_enable()) << "an absent setting reads as on";
}

TEST_F(MusicTest, MissingTemplateWarnsAndLeavesNoPlayer) {
  engine::LogCapture log;
  MusicManager::AutoLoad();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Music Manager prefab not found in Resources"));
  EXPECT_FALSE(MusicManager::instance);
}

TEST_F(MusicTest, CrossFadesTakeOneAndAHalfSecondsOfRealTimeEvenWhenTheGameIsSlowed) {
  MusicManager* music = Boot();
  // At this scale 0.75 s of real time is less than a millisecond of game time, so a fade on scaled
  // time would hardly have begun at the first check.
  engine::Time::timeScale = 0.001f;
  music->PlayMenuMusic();
  EXPECT_TRUE(Menu().isPlaying());
  Seconds(0.75);
  // Half of 1.5 s gives half the volume; the tolerance of 0.03 allows for being two frames or so
  // off.
  EXPECT_NEAR(Menu().volume(), 0.5f, 0.03f);
  Seconds(0.8);
  EXPECT_EQ(Menu().volume(), 1.0f);

  music->PlayGameMusic();
  Seconds(0.75);
  EXPECT_NEAR(Menu().volume(), 0.5f, 0.03f);
  EXPECT_NEAR(Game().volume(), 0.5f, 0.03f);
  Seconds(0.8);
  EXPECT_FALSE(Menu().isPlaying());
  EXPECT_EQ(Menu().volume(), 0.0f);
  EXPECT_TRUE(Game().isPlaying());
  EXPECT_EQ(Game().volume(), 1.0f);

  music->PlayGameMusic();  // already playing: nothing restarts
  // The earlier fade has ended and the repeated call must not start another.
  EXPECT_FALSE(music->fadeRoutine);
}

TEST_F(MusicTest, StopDuringACrossFadeSilencesBothTracks) {
  MusicManager* music = Boot();
  music->PlayMenuMusic();
  Seconds(1.6);
  music->PlayGameMusic();
  Seconds(0.5);  // the game track is fading in, the menu track out
  // Comes a third of the way into the fade, with both tracks audible. Stopping has to take over
  // from the running fade, or the game track would go on rising.
  music->StopMusic();
  Seconds(1.6);
  EXPECT_FALSE(Menu().isPlaying());
  EXPECT_FALSE(Game().isPlaying());
  EXPECT_EQ(Menu().volume(), 0.0f);
  EXPECT_EQ(Game().volume(), 0.0f);
}

TEST_F(MusicTest, SoundOffStartsNoMusic) {
  PreferenceStore::SetInt("sound_enable", 0);
  MusicManager* music = Boot();
  music->PlayMenuMusic();
  music->PlayGameMusic();
  Seconds(1.6);
  EXPECT_FALSE(Menu().isPlaying());
  EXPECT_FALSE(Game().isPlaying());
}

}  // namespace
}  // namespace game
