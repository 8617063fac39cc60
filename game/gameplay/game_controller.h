// GameController runs the play of the game scene: one run and its continues. It starts the run,
// streams the level chunks, reads the fire input, turns the hero's height into the score, counts
// the fish coins of the run, ends the run on a miss, a crash or an idle explosion, paces the end
// (crash sequence, ad pre-loads, the save-me offer or game over) and performs the continue.
// One per game scene; its references are set by the scene builder and valid while the scene lives.
//   auto* gc = go->AddComponent<GameController>();  gc->player = hero;  gc->Level_1 = {...};  ...
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/screens/game_session.h"

namespace engine {
class Collider2D;
class Image;
class SpriteFracture;
}  // namespace engine

namespace game {

class Player;
class CameraController;
class GameUI;
class BackgroundParticles;
class SoundManager;
class LevelChunk;

class GameController : public engine::Component, public GameSession {
 public:
  // Retire and spawn tuning (world units).
  static constexpr float kFirstChunkY = 2.5f;
  static constexpr float kChunkStep = 10.0f;
  static constexpr int kChunksPerTier = 10;
  static constexpr int kChunkDraws = 100;
  static constexpr int kRetireFromSpawn = 4;
  // A flight that climbs this many chunk heights above the planet it left without landing is
  // a miss: every column meets a planet or an obstacle within two chunks.
  static constexpr float kMaxClimb = 2 * kChunkStep;

  int32_t coins_per_session = 0;
  int32_t score = 0;
  int32_t _prev_score = 0;
  bool InGame = false;
  engine::Handle<Player> player;
  engine::Handle<CameraController> camera_controller;
  engine::Handle<GameUI> game_ui;
  engine::Handle<BackgroundParticles> background_particles;
  engine::Handle<SoundManager> sound_manager;
  std::vector<engine::Handle<LevelChunk>> Level_1, Level_2, Level_3, Level_4, Level_5;
  std::vector<engine::Handle<LevelChunk>> ActiveLevelChunks;
  engine::Vector3 SpawnPosition{0, 0, 0};
  int32_t LevelSpawnCounter = 0;
  engine::Bounds Gameplay_bouds;
  float play_time = 0;
  int32_t rest_frames = 0;
  engine::Handle<engine::SpriteFracture> Explodable_Planet_1_template, Explodable_Planet_2_template,
      Explodable_Planet_3_template, Explodable_Planet_4_template, Explodable_Planet_5_template;
  engine::Handle<engine::Image> Vignete_image;
  float idle_planet_timer = 0;
  const float heartbeatWarningTime = 6.0f;
  const float solidVignetteTime = 2.0f;
  const engine::Color color_solid_red{1, 0, 0, 1};
  const engine::Color color_clear{0, 0, 0, 0};
  engine::Color color_scratch{1, 0, 0, 1};
  float lastFireAxis = 0;

  // Start-up hook (before the first scene loads): resets the session-time accumulator.
  static void AutoInit();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Ends the run if it is still being played (the hero calls it with true on a crash).
  void GameEnd(bool didHit);
  // The routine every end of a run starts: ad pre-loads, crash or a 1.5 s pause, then a screen.
  engine::Routine EndGameRoutine(bool didHit);
  // A fish coin: +1 to the run and to the stored balance; the coins label shows the new total.
  void IncreaseCoin();
  // The continue, run while the screen is covered: the hero stands on a planet in view again.
  void SavePlayer() override;
  int GetScore() const override { return score; }
  // Sends "offer_save_me" with the run's figures.
  void on_save_me_analytics() override;

  // Level streaming: switch every chunk of the array off / place the next chunk.
  void DisableLevelChildren(const std::vector<engine::Handle<LevelChunk>>& levelChunks);
  void SpawnLevel();

  // Crash and explosion.
  engine::Routine HandleCrashSequence();
  void TriggerBoom();
  engine::Routine Apply_radial_force(engine::Handle<engine::SpriteFracture> fracturer, engine::Vector3 center,
                                     float radius, float force);

  // Which tier serves the chunk with this spawn counter (0..4).
  static int TierIndexFor(int spawnCounter);
  // The end-of-run rule for pre-loading a rewarded ad (the remote keys at their current values).
  static bool ShouldPreloadReward(int score, int arrivals, float playTime, int coinsThisRun);
  // The vignette alpha for `t` seconds into the heartbeat warning (negative: before it).
  float HeartbeatAlpha(float t) const;

  // Analytics hook of the rewarded handler added at start-up (id, for removal when the scene ends).
  int rewardAnalyticsListener = 0;

 private:
  engine::Routine StartupRoutine();
  std::vector<engine::Handle<LevelChunk>>* Tier(int index);
  LevelChunk* DrawFreeChunk(int tierIndex);
  void LogRunEnd(const char* how) const;
  void SaveProgress();
  engine::SpriteFracture* TemplateFor(int sizeClass) const;
  void SetVignette(engine::Color c);
  engine::Collider2D* PickContinuePlanet();

  float flightStartY_ = 0;  // hero height when it last left a planet
  bool wasOnPlanet_ = false;
  std::vector<engine::Collider2D*> queryScratch_;
  std::vector<engine::Collider2D*> planetScratch_;
};

}  // namespace game
