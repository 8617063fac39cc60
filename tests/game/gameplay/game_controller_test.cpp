// The session controller: the fire edge and the grace frames, the score, the chunk slots, tiers
// and retiring, the heartbeat timeline, the end-of-run offer and the rewarded pre-load rule.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/scenes/game_ui_builder.h"
#include "game/scenes/level_chunks_builder.h"
#include "game/screens/game_ui.h"
#include "game/services/services_fixture.h"
#include "game/services/vesk_remote_settings.h"
#include "game/uianimator/ui_view.h"
#include "gameplay_fixture.h"

using namespace engine;
using game::GameController;
using game::LevelChunk;
using game::Player;

namespace {

// Adds input, tweens and the in-game screens to the gameplay fixture, so that a test can inject a
// key or a tap, run frames and watch the controller act on the hero.
class GameControllerTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Input::Install();
    // Input and tween state outlives a single test, so both are cleared here as well as in
    // TearDown; a key left down would hide the next press.
    Input::Reset();
    Tweens::Install();  // the screens' panels animate
    Tweens::ResetForTests();
  }
  void TearDown() override {
    Tweens::ResetForTests();
    Input::Reset();
    GameplayTest::TearDown();
  }

  // A controller stepping `hero`, with the in-game screens; started by the first frame.
  static GameController* Controller(Player* hero) {
    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->player = hero;
    // The link goes both ways: the controller steps the hero, and the hero refers back to its
    // controller. That is why Hero is called with false in these tests, since a Stepper as well
    // would step it twice a frame.
    hero->gameController = gc;
    gc->game_ui = game::BuildGameUI(gc);
    return gc;
  }

  // A tap: the pointer goes down this frame (released first if it was held).
  static void Tap() {
    // Without the release, a second tap in a row would look like a pointer still held and give no
    // new press. The grace test relies on this to tap on ten frames running.
    Input::InjectPointer({100, 100}, false);
    Input::InjectPointer({100, 100}, true);
  }

  // Chunk `name` of tier `tier` (1..5), switched off, with no content.
  static LevelChunk* Chunk(int tier, int i) {
    game::LevelChunkData data;
    data.name = "tier" + std::to_string(tier) + "_" + std::to_string(i);
    data.tier = tier;
    return game::BuildLevelChunk(data);
  }
};

TEST_F(GameControllerTest, HoldingFireShootsOnceAndATapShootsOnItsFrame) {
  CircleCollider2D* planet = Round({0, 0}, 1.0f);
  Player* hero = Hero({0, 0.7f}, false);
  Controller(hero);
  Frames(1);
  // Puts the hero back on the planet after a shot. It injects no input, so a key that was down
  // before stays down, which the holding check needs.
  auto standAgain = [&] {
    hero->On_Save_Me();
    hero->SetManualArrivePlanet(planet);
  };
  standAgain();

  Input::InjectKey(SDLK_SPACE, true);
  Frames(1);
  EXPECT_FALSE(hero->is_player_on_planet()) << "the press fires";
  standAgain();
  // The key has been down since the first shot, so these frames carry no new press and the hero
  // must stay put.
  Frames(3);
  EXPECT_TRUE(hero->is_player_on_planet()) << "holding the button fires only once";
  Input::InjectKey(SDLK_SPACE, false);
  Frames(1);
  Input::InjectKey(SDLK_SPACE, true);
  Frames(1);
  EXPECT_FALSE(hero->is_player_on_planet()) << "released and pressed again fires again";

  // The key goes up and a frame passes with the hero still standing, so the shot that follows can
  // only come from the tap.
  Input::InjectKey(SDLK_SPACE, false);
  standAgain();
  Frames(1);
  ASSERT_TRUE(hero->is_player_on_planet());
  Tap();
  Frames(1);
  EXPECT_FALSE(hero->is_player_on_planet()) << "a tap fires on its frame";
}

TEST_F(GameControllerTest, GraceFramesDropEveryShotAndHoldTheHeroThenShotsCountAgain) {
  CircleCollider2D* planet = Round({0, 0}, 1.0f);
  Player* hero = Hero({0, 0.7f}, false);
  GameController* gc = Controller(hero);
  Frames(1);
  hero->SetManualArrivePlanet(planet);
  // Set by hand, the counter drops by one each frame: ten frames bring it from 10 to 0, and the
  // eleventh is the first that takes a shot.
  gc->rest_frames = 10;
  Vector3 standing = hero->transform().position();
  for (int frame = 1; frame <= 10; ++frame) {
    Tap();
    Frames(1);
    EXPECT_TRUE(hero->is_player_on_planet()) << "a tap in grace frame " << frame << " is dropped";
    EXPECT_EQ(hero->transform().position().x, standing.x) << "the hero is not stepped in grace frame " << frame;
  }
  EXPECT_EQ(gc->rest_frames, 0);
  // A fresh tap is needed, because those made during the grace are dropped and not kept for later.
  Tap();
  Frames(1);
  EXPECT_FALSE(hero->is_player_on_planet()) << "the first frame after the grace fires";
}

TEST_F(GameControllerTest, ScoreIsTheTruncatedHeightAndNeverGoesDown) {
  Player* hero = Hero({0, 0}, false);
  GameController* gc = Controller(hero);
  Frames(1);
  // The score is still updated during grace frames, so a long grace freezes the hero without
  // stopping what is tested.
  gc->rest_frames = 1000;  // the hero stays where it is put
  struct Case { float height; int score; };
  // The cases run in order on one controller. 0.6 and 7.9 would give 1 and 8 if rounded; 5 and -3
  // leave the 7 already reached; 12.99 gives 12, 13 gives 13, and falling back to 12.5 keeps 13.
  const Case cases[] = {{0.6f, 0}, {7.9f, 7}, {5.0f, 7}, {-3.0f, 7}, {12.99f, 12}, {13.0f, 13}, {12.5f, 13}};
  for (const Case& c : cases) {
    hero->transform().set_position({0, c.height, 0});
    Frames(1);
    EXPECT_EQ(gc->score, c.score) << "at height " << c.height;
    EXPECT_EQ(gc->GetScore(), c.score);
  }
  EXPECT_EQ(gc->game_ui->labelScore->text, "SCORE: 13");
}

TEST_F(GameControllerTest, ChunksFillSlotsTenUnitsApartFromTheirTiersAndRetireFromTheFourthSpawn) {
  auto* camGo = GameObject::Create("Main Camera");
  auto* camera = camGo->AddComponent<game::CameraController>();
  // The highest slot used is 2.5 + 10 x 44 = 442.5, far under a view centred at 10000, so the
  // spawn count alone decides when a chunk retires.
  camera->cameraBounds = {{0, 1e4f, 0}, {3, 5, 1}};  // every placed chunk lies below the view
  auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
  gc->camera_controller = camera;
  std::map<const LevelChunk*, int> tierOf;
  std::vector<Handle<LevelChunk>>* tiers[] = {&gc->Level_1, &gc->Level_2, &gc->Level_3, &gc->Level_4, &gc->Level_5};
  // Five chunks a tier are enough for ten spawns: at most three are placed between spawns, so at
  // least two of the tier are free each time and no spawn has to borrow. The map holds the tier
  // from 0, while Chunk takes it from 1.
  for (int t = 0; t < 5; ++t)
    for (int i = 0; i < 5; ++i) {
      LevelChunk* c = Chunk(t + 1, i);
      tierOf[c] = t;
      tiers[t]->emplace_back(c);
    }

  // The tier of the chunk placed with each spawn counter, and the slot it takes.
  const std::map<int, int> expectedTier = {{0, 0},  {9, 0},  {10, 1}, {19, 1}, {20, 2},
                                           {29, 2}, {30, 3}, {39, 3}, {40, 4}, {44, 4}};
  for (int counter = 0; counter < 45; ++counter) {
    gc->SpawnLevel();
    ASSERT_EQ(gc->LevelSpawnCounter, counter + 1);
    const LevelChunk* placed = gc->ActiveLevelChunks.back().get();
    EXPECT_FLOAT_EQ(placed->transform().position().y, 2.5f + 10.0f * counter) << "spawn " << counter;
    if (auto it = expectedTier.find(counter); it != expectedTier.end())
      EXPECT_EQ(tierOf[placed], it->second) << "spawn counter " << counter;
    // Nothing retires before the fourth spawn; from then on the oldest, one per spawn.
    EXPECT_EQ(gc->ActiveLevelChunks.size(), counter < 3 ? size_t(counter + 1) : size_t(3)) << "spawn " << counter;
    // At this point all four spawns have come from tier 1. Three of its five chunks are still on,
    // so two are off; had nothing retired, only one would be off.
    if (counter == 3) {
      int switchedOff = 0;
      for (auto& c : gc->Level_1) switchedOff += c->gameObject().activeSelf() ? 0 : 1;
      EXPECT_EQ(switchedOff, 5 - 3) << "the first chunk retired at the fourth spawn";
    }
  }
}

TEST_F(GameControllerTest, ASpawnWithNoFreeChunkBorrowsFromTheNearestTierOrPlacesNothingAndKeepsTheSlot) {
  auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
  LevelChunk* first = Chunk(1, 0);
  LevelChunk* second = Chunk(2, 0);
  gc->Level_1 = {first};
  gc->Level_2 = {second};
  gc->SpawnLevel();
  gc->SpawnLevel();  // tier 1 still, but its only chunk is placed: tier 2 lends its chunk
  ASSERT_EQ(gc->ActiveLevelChunks.size(), 2u);
  EXPECT_EQ(gc->ActiveLevelChunks[1].get(), second);
  EXPECT_FLOAT_EQ(second->transform().position().y, 12.5f);
  gc->SpawnLevel();  // nothing free anywhere
  // The third spawn is too early to retire anything, so both chunks stay placed. Counter and
  // position stand still together, and the slot at 22.5 is left for the next chunk that can be
  // placed, without a gap in the column.
  EXPECT_EQ(gc->ActiveLevelChunks.size(), 2u);
  EXPECT_EQ(gc->LevelSpawnCounter, 2);
  EXPECT_FLOAT_EQ(gc->SpawnPosition.y, 12.5f) << "the slot advances only with a placed chunk";
}

TEST_F(GameControllerTest, HeartbeatIsClearBeforeItsTimeRedLaterAndSolidAtTheEnd) {
  auto* gc = GameObject::Create("gc")->AddComponent<GameController>();
  // t is seconds after the 5 s grace (the aim guide's hold and fade).
  EXPECT_EQ(gc->HeartbeatAlpha(4.9f - 5.0f), 0.0f) << "no red at 4.9 s";
  EXPECT_FLOAT_EQ(gc->HeartbeatAlpha(10.0f - 5.0f), 0.8f) << "solid red at 10 s";
  EXPECT_FLOAT_EQ(gc->HeartbeatAlpha(9.0f - 5.0f), 0.8f) << "solid from 9 s";
  // The pulse: |sin(t f)|^2.5 x 1.1 with f rising from 1.5 to 8.
  float t = 1.0f, f = 1.5f + 6.5f * (t / 4.0f);
  // At t = 1 the frequency is 1.5 + 6.5 x 0.25 = 3.125 and its sine about 0.017, so the pulse is
  // almost clear, near 0.00004. The absolute value matters because a negative base raised to 2.5
  // is not a number, and the cap is there because 1.1 times a full sine exceeds 1.
  EXPECT_NEAR(gc->HeartbeatAlpha(t), std::min(1.0f, std::pow(std::fabs(std::sin(t * f)), 2.5f) * 1.1f), 1e-5f);
}

TEST_F(GameControllerTest, ARunEndingAtElevenIsOfferedAContinueAndAtTenIsNot) {
  using vesk::games::uianimator::runtime::UIView;
  using vesk::games::uianimator::runtime::VisibilityState;
  // A view still animating in counts as shown, since the frame count may end in the middle of its
  // transition.
  auto up = [](UIView* v) {
    return v->VisibilityState == VisibilityState::Visible || v->VisibilityState == VisibilityState::Showing;
  };
  for (int score : {10, 11}) {
    SCOPED_TRACE("score " + std::to_string(score));
    // The fixture was already set up before the test body, so each pass tears that state down
    // first and the second score starts without the first run's screens.
    TearDown();
    SetUp();
    Loop::Configure({.headless = true});  // real-time waits follow the frames
    CircleCollider2D* planet = Round({0, 0}, 1.0f);
    Player* hero = Hero({0, 0.7f}, false);
    GameController* gc = Controller(hero);
    Frames(1);
    hero->SetManualArrivePlanet(planet);
    // Written directly instead of climbing there. The hero stands near height 0.7, and since the
    // score never falls it keeps this value through the frames below.
    gc->score = gc->_prev_score = score;
    gc->GameEnd(false);
    // At 1/60 s a frame this is about 1.67 s: 90 frames for the pause and ten more for the screen
    // to begin showing.
    Frames(100);  // the 1.5 s pause after a miss, then the screen
    game::GameUI* ui = gc->game_ui.get();
    EXPECT_EQ(up(ui->SaveMe_View), score >= 11);
    // Either end screen will do here; the test only cares that no continue is offered.
    EXPECT_EQ(up(ui->GameOver_View) || up(ui->Highscore_View), score < 11);
  }
}

class RewardPreloadTest : public game::testing_support::ServicesTest {};

TEST_F(RewardPreloadTest, ConditionalRuleNeedsTheCoinBoundAndEveryConditionSet) {
  struct Case { const char* settings; int score, arrivals; float playTime; int coins; bool preload; };
  // Without the conditional rule a score of 11 is enough and 10 is not. With it, "min_fish_coins"
  // acts as an upper bound: 5 coins pass and 6 do not. The other three are inclusive lower bounds,
  // so 20, 3 and 30 pass while 19, 2 and 29.5 fail, and one that is not set is not checked, as the
  // case with zero score, arrivals and time shows.
  const Case cases[] = {
      {"{}", 10, 5, 30, 0, false},
      {"{}", 11, 5, 30, 0, true},
      {R"({"use_conditional": true})", 50, 9, 90, 0, false},  // no "min_fish_coins": never
      {R"({"use_conditional": true, "min_fish_coins": 5})", 0, 0, 0, 5, true},
      {R"({"use_conditional": true, "min_fish_coins": 5})", 50, 9, 90, 6, false},
      {R"({"use_conditional": true, "min_fish_coins": 5, "min_score": 20})", 19, 9, 90, 0, false},
      {R"({"use_conditional": true, "min_fish_coins": 5, "min_arrive": 3})", 50, 2, 90, 0, false},
      {R"({"use_conditional": true, "min_fish_coins": 5, "min_play_time": 30})", 50, 9, 29.5f, 0, false},
      {R"({"use_conditional": true, "min_fish_coins": 5, "min_score": 20, "min_arrive": 3, "min_play_time": 30})",
       20, 3, 30, 5, true},
  };
  game::VeskRemoteSettings::AutoLoad();
  for (const Case& c : cases) {
    // The rule reads the loaded settings and does not take them as an argument, so each case
    // replaces the cache file and loads it again before asking.
    WriteFile(game::VeskRemoteSettings::CacheFileName, c.settings);
    game::VeskRemoteSettings::Get()->LoadCachedSettings();
    EXPECT_EQ(GameController::ShouldPreloadReward(c.score, c.arrivals, c.playTime, c.coins), c.preload)
        << c.settings << " score " << c.score << " arrivals " << c.arrivals << " play time " << c.playTime
        << " coins " << c.coins;
  }
}

}  // namespace
