// The music player's two loops, as the game decodes them: whole bars long, and joining at the
// loop point without a click.
#include "game/scenes/music_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "game/screens/music_manager.h"
#include "support/test_support.h"

namespace {

using namespace engine;
using namespace game;

// How far the sample at the loop point moves, against the 99th percentile of the steps inside.
struct Join {
  int jump;
  int p99;
};

Join JoinOf(const std::vector<int16_t>& pcm, size_t channel) {
  const size_t n = pcm.size() / 2;
  std::vector<int> steps;
  steps.reserve(n - 1);
  for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(pcm[2 * i + channel] - pcm[2 * (i - 1) + channel]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  return {std::abs(pcm[channel] - pcm[2 * (n - 1) + channel]), steps[steps.size() * 99 / 100]};
}

TEST(MusicTemplateTest, BothLoopsDecodeToWholeBarsAndJoinWithoutAJump) {
  ResetAllForTests();
  RegisterMusicTemplate();
  GameObject* go = Resources::Instantiate("MusicManager");
  ASSERT_NE(go, nullptr);
  auto* music = go->GetComponent<MusicManager>();
  ASSERT_NE(music, nullptr);
  struct Case {
    std::shared_ptr<AudioClip> clip;
    const char* name;
    int frames;  // bars x 4 beats x 60 / BPM x 22050 Hz
  };
  const Case cases[] = {
      {music->MainMenu_audioclip, "audio/music_menu.ogg", 564480},  // 8 bars at 75 BPM: 25.6 s
      {music->Game_audioclip, "audio/music_game.ogg", 672000},      // 16 bars at 126 BPM: 30.476 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.clip, nullptr) << "the template's clip did not load";
    EXPECT_EQ(c.clip->name(), c.name);
    ASSERT_EQ(c.clip->channels(), 2);
    EXPECT_EQ(c.clip->frequency(), 22050);
    ASSERT_EQ(c.clip->samples(), c.frames) << "a loop that gains or loses samples drifts off the beat and clicks";
    for (size_t ch = 0; ch < 2; ++ch) {
      // The join must be no bigger than an ordinary step inside the music; encoder padding or a
      // lost tail makes it a jump far beyond.
      Join j = JoinOf(c.clip->pcm(), ch);
      EXPECT_LE(j.jump, j.p99) << "channel " << ch << ": join " << j.jump << ", 99th percentile of steps " << j.p99;
    }
  }
  ResetAllForTests();
}

}  // namespace
