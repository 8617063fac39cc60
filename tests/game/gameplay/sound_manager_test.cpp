/*
 * Checks that the sound manager creates its audio sources on start and that its effects obey the
 * stored sound setting. Make builds a camera and a manager, fills the clip slots and runs one
 * frame so that the sources exist before a test touches them. The preference store, the Settings
 * object and the manager are reached through static state, so Reset clears them around each test
 * and between table rows.
 */
#include "game/gameplay/sound_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/platform/preference_store.h"
#include "game/screens/settings.h"

namespace {

using namespace engine;
using game::Settings;
using game::SoundManager;

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Loop::ResetForTests();
    PreferenceStore::DeleteAll();
    Settings::Instance.reset();
    SoundManager::instance.reset();
  }
  // A started sound manager with a one-second silent clip in every slot.
  static SoundManager* Make() {
    // 44100 mono samples at 44100 Hz last one second, so a source that was started is still
    // playing when the test looks at it.
    auto clip = AudioClip::Create("silence", std::vector<int16_t>(44100), 1, 44100);
    auto* cam = GameObject::Create("Main Camera");
    // The height of 7 is a marker: a source found there must have been moved to the camera.
    cam->transform().set_position({0, 7, -10});
    auto* sm = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    sm->cam = cam->AddComponent<Camera>();
    // One clip can fill the five slots because the tests look at the sources, not at which clip
    // they hold.
    sm->hit_sound_audioclip = sm->point_sound_audioclip = sm->shoot_sound_audioclip = sm->arrive_sound_audioclip =
        sm->explosion_sound_audioclip = clip;
    Loop::Frame(1.0 / 60);  // Start
    return sm;
  }
  static std::vector<AudioSource*> Effects(SoundManager* sm) {
    return {sm->hitSound.get(), sm->shootSound.get(), sm->pointSound.get()};
  }
  static void PlayAll(SoundManager* sm) {
    sm->PlayHitSound();
    sm->PlayShoot();
    sm->PlayPointSound();
  }
};

TEST_F(SoundManagerTest, StartMakesFiveNamedSourcesUnderTheManager) {
  SoundManager* sm = Make();
  EXPECT_EQ(SoundManager::instance.get(), sm);
  // The names are listed in child order, so creating the sources in another order fails the loop
  // below.
  const char* names[] = {"hitSound", "pointSound", "shootSound", "arriveSound", "explosionSound"};
  ASSERT_EQ(sm->transform().childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sm->transform().GetChild(i)->gameObject().name(), names[i]);
  EXPECT_FLOAT_EQ(sm->shootSound->volume(), 0.5f);
  for (auto* s : {sm->hitSound.get(), sm->pointSound.get(), sm->arriveSound.get(), sm->explosionSound.get()}) {
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    EXPECT_EQ(s->spatialBlend, 0.0f);
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(SoundManagerTest, EffectsPlayWithSoundOnOrBeforeTheSettingExistsAndNotWithItOff) {
  struct Case {
    const char* what;
    int stored;      // -1: nothing stored
    bool settings;   // the Settings object exists
    bool plays;
  };
  const Case cases[] = {
      {"no setting yet", -1, false, true},
      {"absent value reads as on", -1, true, true},
      {"on", 1, true, true},
      {"off", 0, true, false},
      {"any value but 1 is off", 2, true, false},
  };
  for (const Case& c : cases) {
    Reset();
    // The value is stored before Settings is created, so it is already there when the object
    // starts up.
    if (c.stored >= 0) PreferenceStore::SetInt("sound_enable", c.stored);
    if (c.settings) Settings::AutoInit();
    SoundManager* sm = Make();
    // A pitch of 2.0 lies outside the random range of 0.95 to 1.05, so it reveals whether a new
    // pitch was drawn.
    for (AudioSource* s : Effects(sm)) s->set_pitch(2.0f);
    PlayAll(sm);
    for (AudioSource* s : Effects(sm)) {
      EXPECT_EQ(s->isPlaying(), c.plays) << c.what << ": " << s->gameObject().name();
      if (c.plays) EXPECT_FLOAT_EQ(s->transform().position().y, 7) << "moved to the camera";
    }
    if (c.plays) {
      for (AudioSource* s : {sm->hitSound.get(), sm->shootSound.get()}) {
        EXPECT_GE(s->pitch(), 0.95f) << c.what;
        EXPECT_LE(s->pitch(), 1.05f) << c.what;
      }
      EXPECT_FLOAT_EQ(sm->pointSound->pitch(), 2.0f) << "the coin keeps its pitch";
    } else {
      // With sound off the call must return before it changes the source, not merely stay silent.
      for (AudioSource* s : Effects(sm)) EXPECT_FLOAT_EQ(s->pitch(), 2.0f) << c.what << ": no pitch drawn";
    }
  }
}

}  // namespace
