/*
 * Drives a run frame by frame. Update turns input into shots and the hero's height into score,
 * moves the playing field with the camera, tests for a miss and runs the idle heartbeat. InGame is
 * the shared switch: a miss, a crash and an explosion each clear it before starting
 * EndGameRoutine, so one run gets one end, and SavePlayer sets it again for a continue. Start must
 * come first, since its coroutine resets the chunk list and places the first chunk. SpawnLevel
 * then extends the column, and its list of placed chunks also serves the search for a planet to
 * continue on.
 */
#include "game/gameplay/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/session_timer.h"
#include "game/common/log.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/gameplay/session_services.h"
#include "game/gameplay/sound_manager.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_ui.h"
#include "game/services/vesk_remote_settings.h"

namespace game {

using namespace engine;

namespace {

// Waiting for the save record at start-up: steps of 0.1 s of game time, 5 s at most.
constexpr float kSaveWaitStep = 0.1f;
constexpr float kSaveWaitTimeout = 5.0f;
// Pause between a miss and the end screen (real seconds).
constexpr float kMissPause = 1.5f;
// The crash sequence (real seconds; units for the tremble).
constexpr float kCrashTimeScale = 0.001f;
constexpr float kCrashShakeSeconds = 2.0f;
constexpr float kCrashShakeMagnitude = 0.05f;
constexpr float kCrashRestoreSeconds = 1.5f;
constexpr float kCameraGlideSeconds = 0.5f;
// The explosion: pieces, push radius (units) and impulse.
constexpr int kBoomPieces = 5;
constexpr float kBoomRadius = 1.0f;
constexpr float kBoomForce = 0.5f;
// The playing field is this wide (units) and deep, whatever the screen.
constexpr float kFieldWidth = 5.0f;
constexpr float kFieldDepth = 10.0f;
// A run that ends with more than this score is offered a continue.
constexpr int kSaveMeScore = 11;

// Boxes that merely touch count as overlapping, since every comparison includes equality. Depth is
// tested too, so a z far enough off makes two boxes miss each other however well x and y agree.
bool Intersects(const Bounds& a, const Bounds& b) {
  Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}


// A new breakable copy of a template: same sprite, scale, body and fracture settings.
SpriteFracture* CopyBreakable(const SpriteFracture& tpl) {
  // The template is read but not changed, so the same one can serve another explosion.
  const GameObject& src = tpl.gameObject();
  auto* go = GameObject::Create(src.name() + " (copy)");
  go->tag = src.tag;
  go->layer = src.layer;
  // Scale and rotation come from the template, but position does not: TriggerBoom moves the copy
  // to the exploding planet.
  go->transform().set_localScale(src.transform().localScale());
  go->transform().set_rotationZ(src.transform().rotationZ());
  if (auto* srcSprite = src.GetComponent<SpriteRenderer>()) {
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = srcSprite->sprite;
    sr->color = srcSprite->color;
    sr->sortingOrder = srcSprite->sortingOrder;
  }
  if (auto* srcBody = src.GetComponent<Rigidbody2D>()) {
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->set_bodyType(srcBody->bodyType());
    rb->set_gravityScale(srcBody->gravityScale());
    rb->set_mass(srcBody->mass());
    rb->set_drag(srcBody->drag());
    rb->set_angularDrag(srcBody->angularDrag());
  }
  auto* f = go->AddComponent<SpriteFracture>();
  // TriggerBoom overwrites this value with kBoomPieces before it breaks the copy.
  f->maxPieces = tpl.maxPieces;
  f->pieceMass = tpl.pieceMass;
  f->keepSortingOrder = tpl.keepSortingOrder;
  f->piecesSortingOrder = tpl.piecesSortingOrder;
  return f;
}

}  // namespace

void GameController::AutoInit() { SessionTimer::Reset(); }

// The set-up runs as a coroutine because it may have to wait several frames for the save record.
void GameController::Start() {
  queryScratch_.reserve(64);
  planetScratch_.reserve(64);
  ActiveLevelChunks.reserve(16);
  StartCoroutine(StartupRoutine());
}

Routine GameController::StartupRoutine() {
  // 1-6 in the first frame.
  Gameplay_bouds = Bounds{};
  // The list is emptied and the tiers switched off before SpawnLevel runs. A stale entry would
  // make DrawFreeChunk take a chunk for placed, and switching off afterwards would hide the first
  // chunk.
  ActiveLevelChunks.clear();
  InGame = true;
  DisableLevelChildren(Level_1);
  DisableLevelChildren(Level_2);
  DisableLevelChildren(Level_3);
  DisableLevelChildren(Level_4);
  DisableLevelChildren(Level_5);
  // Comes before SpawnLevel, which already calls OnSpawnLevelChunk on the same object.
  if (background_particles) background_particles->OnStart();
  SpawnLevel();
  if (game_ui) game_ui->OnStart();
  SetVignette(color_clear);
  color_scratch = color_solid_red;

  // 7: the save record may appear a few frames after the scene starts.
  float waited = 0;
  // Looks the instance and its record up afresh on each call, because either may still be null on
  // an earlier poll.
  auto recordReady = [] { return SaveManager::Instance && SaveManager::Instance->CurrentSave; };
  // Gives up after about 50 polls. The run is already playable meanwhile; without a record the two
  // labels are simply not filled in here.
  while (!recordReady() && waited < kSaveWaitTimeout) {
    co_await WaitForSeconds{kSaveWaitStep};
    waited += kSaveWaitStep;
  }
  // 8
  if (recordReady()) {
    const SaveData& save = *SaveManager::Instance->CurrentSave;
    if (game_ui) {
      game_ui->SetCoinsLabelValue(save.coins);
      game_ui->SetBestScoreLabelValue(save.highScore);
    }
  } else {
    Debug::LogWarning("Save data not ready in time.");
  }
  // 9, 10
  RunServices::PlayGameMusic();
  // The callback captures a handle and tests it, so a call that comes after the controller is gone
  // sends nothing.
  rewardAnalyticsListener = RunServices::AddRewardAnalyticsListener([h = Handle<GameController>(this)] {
    if (h) h->on_save_me_analytics();
  });
}

void GameController::OnDestroy() {
  // The rewarded handler outlives the scene: take our listener off it.
  RunServices::RemoveRewardAnalyticsListener(rewardAnalyticsListener);
  rewardAnalyticsListener = 0;
}

// Stores the record with the run's score as the best if it beats it. The record in memory keeps
// the old best, so the end of the run still counts the new best up and records it.
void GameController::SaveProgress() {
  if (!SaveManager::Instance || !SaveManager::Instance->CurrentSave) return;
  SaveData& save = *SaveManager::Instance->CurrentSave;
  // With a stored best of 20 and a score of 35, 35 is in the record while SaveData_device runs,
  // then 20 is put back. The restoring line must therefore stay after the save call.
  const int best = save.highScore;
  if (score > best) save.highScore = score;
  SaveManager::Instance->SaveData_device();
  save.highScore = best;
}

// Coins are credited to the record at once; keep them and the best score when the app goes away.
void GameController::OnApplicationPause(bool paused) {
  // Coming back from a pause passes false and writes nothing.
  if (paused) SaveProgress();
}

void GameController::OnApplicationQuit() {
  Log::Info([this] { return "App quit at score " + std::to_string(score); });
  SaveProgress();
}

void GameController::Update() {
  if (!player) return;
  // 1
  if (!InGame) {
    // Between runs the hero still gets its update, but input, score, miss test and heartbeat stand
    // still.
    player->OnUpdate();
    return;
  }
  // 2
  float dt = Time::deltaTime;
  // Counts game time during play and is not reset by SavePlayer, so a continued run keeps adding
  // to the same total.
  play_time += dt;
  SessionTimer::Update(dt);

  // 3: the fire edge on the raw axis, or a tap.
  float fire = Input::GetAxisRaw("Fire1");
  // Comparing with last frame's axis makes a held button shoot once: readings of 0, 1, 1 fire on
  // the second frame and not on the third.
  bool shot = (fire > 0 && lastFireAxis == 0) || Input::GetMouseButtonDown(0);
  if (shot && rest_frames <= 0) player->Shoot();
  // Recorded during the grace frames as well, so a button pressed then and still held does not
  // fire when they end.
  lastFireAxis = fire;

  // 4: the score never goes down.
  Vector3 heroPos = player->transform().position();
  // The cast drops the fraction, so a height of 7.9 scores 7. Heights below 1 never count, because
  // _prev_score starts at 0.
  int height = static_cast<int>(heroPos.y);
  if (height > _prev_score) {
    score = height;
    if (game_ui) game_ui->SetScoreLabelValue(score);
    _prev_score = score;
  }

  // 5: the playing field follows the camera.
  if (camera_controller) {
    Vector3 cam = camera_controller->transform().position();
    float h = camera_controller->rink ? camera_controller->rink->bounds().size().y : 0.0f;
    // Centre and extents are both rewritten each frame of play. Extents are half sizes: a width of
    // 5 reaches 2.5 units to either side of the camera. Without a rink the height is 0 and the
    // field shrinks to a flat strip at the camera's y.
    Gameplay_bouds.center = {cam.x, cam.y, 0};
    Gameplay_bouds.extents = Vector3{kFieldWidth, h, kFieldDepth} * 0.5f;
  }

  // 6: grace frames after a continue.
  if (rest_frames >= 1) {
    // Returning here skips the miss test, the heartbeat and the hero's update, while the score and
    // the field above are kept current. The field thus follows the camera back to the hero before
    // a miss can be declared.
    --rest_frames;
    return;
  }

  bool onPlanet = player->is_player_on_planet();
  // Refreshed on each frame spent on a planet, so in flight it holds the height at which the hero
  // was last seen standing.
  if (onPlanet) flightStartY_ = heroPos.y;

  // 7: the miss test; a flight that climbs two chunks without meeting anything is one too.
  if (!onPlanet && InGame && play_time > 1.0f) {
    // The collider must be wholly off the field; a hero that still overlaps its edge plays on. The
    // first second of play is exempt from the whole test.
    bool outside = !Intersects(player->GetColliderBounds(), Gameplay_bouds);
    // With kMaxClimb at 20, a hero that left a planet at height 12 is lost once above 32, unless
    // hitted is set.
    bool lostInSpace = !player->hitted && heroPos.y - flightStartY_ > kMaxClimb;
    if (outside || lostInSpace) {
      LogRunEnd(lostInSpace && !outside ? "a flight that met nothing" : "a miss");
      RunServices::StopMusic();
      // Cleared here so that the next Update takes the short branch and a later GameEnd call
      // returns at once.
      InGame = false;
      StartCoroutine(EndGameRoutine(false));
    }
  }

  // 8: the idle heartbeat.
  if (onPlanet) {
    // Time on the planet first uses up the grace, then the warning. With a grace of 3 s the
    // vignette starts to beat after 3 s and the planet explodes at 9 s. TriggerBoom clears InGame,
    // which keeps this branch from firing again on the next frame.
    idle_planet_timer += dt;
    float grace = player->delayBeforeFade + player->fadeDuration;
    if (idle_planet_timer > grace) {
      float t = idle_planet_timer - grace;
      if (t >= heartbeatWarningTime) {
        TriggerBoom();
      } else {
        // Changes the alpha alone; the red set at start-up stays.
        color_scratch.a = HeartbeatAlpha(t);
        SetVignette(color_scratch);
      }
    }
  } else {
    // Leaving the planet cancels the countdown, so the next landing starts with the full grace.
    idle_planet_timer = 0;
    SetVignette(color_clear);
  }

  // 9
  player->OnUpdate();
}

// Pulses faster and faster for 4 s (6 minus 2), then holds 0.8 until the explosion. At t = 0.5, p
// is 0.125 and f is 2.3125, so the sine of about 1.16 is 0.92 and the alpha comes to about 0.88.
float GameController::HeartbeatAlpha(float t) const {
  if (t < 0) return 0;
  float solidFrom = heartbeatWarningTime - solidVignetteTime;
  if (t >= solidFrom) return 0.8f;
  float p = t / solidFrom;
  float f = 1.5f + 6.5f * std::clamp(p, 0.0f, 1.0f);
  // fabs is required: pow of a negative base with exponent 2.5 gives NaN. The exponent narrows the
  // beats, and the factor 1.1 lifts their peaks past 1, where the clamp holds them flat.
  return std::clamp(std::pow(std::fabs(std::sin(t * f)), 2.5f) * 1.1f, 0.0f, 1.0f);
}

void GameController::SetVignette(Color c) {
  if (Vignete_image) Vignete_image->color = c;
}

void GameController::LogRunEnd(const char* how) const {
  Log::Info([this, how] { return std::string("Run ended by ") + how + " at score " + std::to_string(score); });
}

void GameController::GameEnd(bool didHit) {
  // Whichever end comes first wins; a crash reported after a miss or an explosion starts no second
  // end routine.
  if (!InGame) return;
  LogRunEnd(didHit ? "a crash" : "the game");
  RunServices::StopMusic();
  InGame = false;
  StartCoroutine(EndGameRoutine(didHit));
}

bool GameController::ShouldPreloadReward(int runScore, int arrivals, float playTime, int coinsThisRun) {
  VeskRemoteSettings* remote = VeskRemoteSettings::Get();
  // Without remote settings each key falls back to the default given at the call.
  auto getBool = [&](const char* k, bool d) { return remote ? remote->GetBool(k, d) : d; };
  auto getInt = [&](const char* k, int d) { return remote ? remote->GetInt(k, d) : d; };
  if (!getBool("use_conditional", false)) return runScore > 10;
  // The conditions must hold together, and a negative minimum switches its own test off. With
  // min_score 20, min_fish_coins 3 and the other keys absent, 25 points and 2 coins pass, while 25
  // points and 4 coins do not.
  bool ok = true;
  int minScore = getInt("min_score", -1);
  if (minScore >= 0) ok = ok && runScore >= minScore;
  int minArrive = getInt("min_arrive", -1);
  if (minArrive >= 0) ok = ok && arrivals >= minArrive;
  int minPlayTime = getInt("min_play_time", -1);
  if (minPlayTime >= 0) ok = ok && playTime >= static_cast<float>(minPlayTime);
  // An upper bound that always applies: while the key is absent (-1) nothing is pre-loaded.
  ok = ok && coinsThisRun <= getInt("min_fish_coins", -1);
  return ok;
}

Routine GameController::EndGameRoutine(bool didHit) {
  // The pre-loads are requested before the waiting below, so the ads can load while the crash
  // sequence or the pause plays.
  int arrivals = player ? player->arrive_planet_counter : 0;
  bool ok = ShouldPreloadReward(score, arrivals, play_time, coins_per_session);
  if (arrivals > 1) RunServices::PreloadInterstitial();
  if (ok) RunServices::PreloadRewarded();
  if (didHit) {
    co_await HandleCrashSequence();
  } else {
    co_await WaitForSecondsRealtime{kMissPause};
  }
  // Needed after a crash: the ramp in HandleCrashSequence stops just short of 1. It stands before
  // the UI test so that time runs normally even without a UI.
  Time::timeScale = 1.0f;
  if (!game_ui) co_return;
  if (score >= kSaveMeScore) {
    game_ui->show_save_me();
  } else {
    game_ui->ShowGameOverWithHighscore();
  }
}

void GameController::IncreaseCoin() {
  // The run's own count and the sound do not depend on the save record; the stored balance and its
  // label do.
  ++coins_per_session;
  if (sound_manager) sound_manager->PlayPointSound();
  if (!SaveManager::Instance || !SaveManager::Instance->CurrentSave) return;
  SaveData& save = *SaveManager::Instance->CurrentSave;
  save.coins += 1;
  if (game_ui) game_ui->SetCoinsLabelValue(save.coins);
  Log::Info("Fish coin collected");
}

// Prefers a random planet in the upper part of the view and falls back to the nearest one on a
// placed chunk. Returns null when there is no camera or no usable planet, which SavePlayer answers
// with a refund.
Collider2D* GameController::PickContinuePlanet() {
  Camera* cam = camera_controller ? camera_controller->camera() : nullptr;
  if (!cam) return nullptr;
  // The view play resumes in: the followed height, not where the crash glide parked the camera.
  Vector3 view = camera_controller->resumeViewPosition();
  float o = camera_controller->resumeOrthographicSize();
  float a = cam->aspect();
  // The box spans the view's full width and its upper 70 percent. With o = 5 the view reaches from
  // -5 to 5 around view.y; the box is centred at 1.5 and 7 high, so it covers -2 to 5.
  Vector2 center{view.x, view.y + 0.15f * 2 * o};
  Vector2 size{2 * o * a, 0.7f * 2 * o};
  Physics2D::OverlapBoxNonAlloc(center, size, 0, queryScratch_);
  planetScratch_.clear();
  // The query returns colliders of every kind, so those without a Planet component are dropped.
  for (Collider2D* c : queryScratch_)
    if (c && c->GetComponent<Planet>()) planetScratch_.push_back(c);
  if (!planetScratch_.empty())
    return planetScratch_[static_cast<size_t>(Random::Range(0, static_cast<int>(planetScratch_.size())))];
  // Nothing in the box: the planet of a placed chunk nearest the view centre.
  Collider2D* best = nullptr;
  // The starting value is never compared, because the first candidate is taken through the test
  // for a null best. On a tie the earlier planet stays.
  float bestDist = 0;
  for (auto& chunk : ActiveLevelChunks) {
    if (!chunk) continue;
    for (auto& planet : chunk->chunk_planets) {
      if (!planet || !planet->gameObject().activeInHierarchy()) continue;
      auto* col = planet->GetComponent<Collider2D>();
      if (!col || !col->enabled()) continue;
      float d = (Vector2(planet->transform().position()) - Vector2(view)).sqrMagnitude();
      if (!best || d < bestDist) {
        best = col;
        bestDist = d;
      }
    }
  }
  return best;
}

// Resets the planets before picking one, so that a sprite hidden by TriggerBoom is shown again
// when the hero is put on its planet. Score, coins and play time are left as they are, which makes
// this the same run going on.
void GameController::SavePlayer() {
  // 1
  for (auto& chunk : ActiveLevelChunks)
    if (chunk) chunk->OnResetChunk();
  // 2, 3
  Collider2D* planet = PickContinuePlanet();
  if (!planet || !player) {
    // No planet anywhere near: give the coins back and end the run for good.
    Debug::LogWarning("No planet to continue on; the continue is refunded.");
    if (game_ui) {
      SaveData* save = SaveManager::Instance ? SaveManager::Instance->CurrentSave.get() : nullptr;
      if (save && game_ui->lastPaidContinue > 0) {
        save->coins += game_ui->lastPaidContinue;
        Log::Info([n = game_ui->lastPaidContinue] { return "Refunded " + std::to_string(n) + " fish coins"; });
        // Zeroed once credited, so that another failed continue cannot refund the same payment
        // twice.
        game_ui->lastPaidContinue = 0;
        SaveManager::Instance->SaveData_device();
        game_ui->SetCoinsLabelValue(save->coins);
      }
      // Stops the UI's running coroutines before the next screen opens, so they cannot act on it
      // afterwards.
      game_ui->StopAllCoroutines();
    }
    // InGame stays false on this path, so Update does not resume play behind the game-over screen.
    Time::timeScale = 1.0f;
    if (game_ui) game_ui->ShowGameOverWithHighscore();
    return;
  }
  // 4-6
  player->On_Save_Me();
  Vector3 p = planet->transform().position();
  // Half the collider's width is the planet's radius. For a planet at y 30 with a collider 2 wide,
  // the hero is put at y 31, upright on the top.
  player->transform().set_position({p.x, p.y + planet->bounds().size().x * 0.5f, p.z});
  player->transform().set_rotationZ(0);
  player->SetManualArrivePlanet(planet);
  // 7
  if (game_ui) {
    game_ui->StopAllCoroutines();
    game_ui->ShowHUD();
  }
  Log::Info("Continue: the hero is back on a planet");
  // 8
  rest_frames = 10;
  InGame = true;
  // Left over from an idle explosion, the old value would set off the next one as soon as the
  // grace frames end.
  idle_planet_timer = 0;
  // Measures the next climb from here and not from the planet left before the run ended.
  flightStartY_ = player->transform().position().y;
  RunServices::PlayGameMusic();
  Time::timeScale = 1.0f;
}

void GameController::on_save_me_analytics() {
  RunServices::LogEvent("offer_save_me", {{"play_time", static_cast<int64_t>(play_time)},
                                          {"score", score},
                                          {"planet_arrive_counter", player ? player->arrive_planet_counter : 0},
                                          {"fish", coins_per_session}});
}

// ---- level streaming ----

void GameController::DisableLevelChildren(const std::vector<Handle<LevelChunk>>& levelChunks) {
  for (auto& chunk : levelChunks)
    if (chunk) chunk->gameObject().SetActive(false);
}

// Counters 0 to 9 give tier 0, 10 to 19 tier 1, and 40 upward stays at 4. Negative counters are
// treated as 0.
int GameController::TierIndexFor(int spawnCounter) { return std::min(std::max(spawnCounter, 0) / kChunksPerTier, 4); }

std::vector<Handle<LevelChunk>>* GameController::Tier(int index) {
  // Returns the member list itself, not a copy. Indexes outside 0 to 3 all get Level_5, so the
  // result is never null.
  switch (index) {
    case 0: return &Level_1;
    case 1: return &Level_2;
    case 2: return &Level_3;
    case 3: return &Level_4;
    default: return &Level_5;
  }
}

LevelChunk* GameController::DrawFreeChunk(int tierIndex) {
  auto isPlaced = [this](const LevelChunk* c) {
    return std::any_of(ActiveLevelChunks.begin(), ActiveLevelChunks.end(),
                       [c](const Handle<LevelChunk>& a) { return a.get() == c; });
  };
  auto& tier = *Tier(tierIndex);
  if (!tier.empty()) {
    for (int i = 0; i < kChunkDraws; ++i) {
      // Draws may repeat, and an empty handle or a placed chunk uses one up, so the fixed number
      // of tries keeps a full tier from looping forever.
      LevelChunk* c = tier[static_cast<size_t>(Random::Range(0, static_cast<int>(tier.size())))].get();
      if (c && !isPlaced(c)) return c;
    }
  }
  // The tier is empty or all placed: borrow a free chunk from the nearest tier (lower first).
  for (int d = 1; d <= 4; ++d) {
    // From tier 2 the order is 1, 3, 0, 4. Within a borrowed tier the first free chunk in list
    // order is taken, without a random draw.
    for (int other : {tierIndex - d, tierIndex + d}) {
      if (other < 0 || other > 4) continue;
      for (auto& h : *Tier(other))
        if (h && !isPlaced(h.get())) return h.get();
    }
  }
  return nullptr;
}

void GameController::SpawnLevel() {
  // 2, 3: the slot advances only when a chunk is placed, so the column never gets a gap.
  int tierIndex = TierIndexFor(LevelSpawnCounter);
  LevelChunk* chunk = DrawFreeChunk(tierIndex);
  if (!chunk) {
    Debug::LogWarning("No free level chunk to place.");
    return;
  }
  // 1
  if (LevelSpawnCounter <= 0) {
    // The first chunk gets an absolute height and later ones add a step: 2.5, 12.5, 22.5 and so
    // on.
    SpawnPosition.y = kFirstChunkY;
  } else {
    SpawnPosition.y += kChunkStep;
  }
  // 4
  ActiveLevelChunks.emplace_back(chunk);
  chunk->gameObject().SetActive(true);
  // The chunk must be moved before OnSpawnChunk, which computes Level_bounds from its position.
  // The particles are told last, when those bounds are ready.
  chunk->transform().set_position(SpawnPosition);
  chunk->OnSpawnChunk();
  if (background_particles) background_particles->OnSpawnLevelChunk(chunk);
  // 5
  ++LevelSpawnCounter;
  // 6: retire the oldest once it has dropped below the view.
  if (LevelSpawnCounter >= kRetireFromSpawn && !ActiveLevelChunks.empty() && camera_controller) {
    // Chunks are appended from the bottom up, so the front is the lowest one. At most one is
    // retired per call.
    LevelChunk* oldest = ActiveLevelChunks.front().get();
    if (oldest && oldest->Level_bounds.max().y < camera_controller->cameraBounds.min().y) {
      Debug::Log("Despawn this Level Chunk", &oldest->gameObject());
      // Taking the chunk off the list makes it free for DrawFreeChunk again. The raw pointer stays
      // usable because the list holds handles, not the chunks themselves.
      ActiveLevelChunks.erase(ActiveLevelChunks.begin());
      oldest->gameObject().SetActive(false);
    }
  }
}

// ---- crash and explosion ----

Routine GameController::HandleCrashSequence() {
  // Game time nearly stops here, so the loops below count unscaled time; two real seconds of
  // shaking are about 0.002 s of game time.
  Time::timeScale = kCrashTimeScale;
  // Started without waiting, so the camera glides while the hero trembles.
  if (camera_controller) camera_controller->StartCoroutine(camera_controller->FocusAndZoomMistake(kCameraGlideSeconds));
  Handle<Player> hero = player;
  Vector3 start = hero ? hero->transform().position() : Vector3{};
  float elapsed = 0;
  while (elapsed < kCrashShakeSeconds) {
    if (hero) {
      // Each offset is added to the saved start and not to the last position, so the tremble
      // cannot drift.
      hero->transform().set_position(start + Vector3{Random::Range(-kCrashShakeMagnitude, kCrashShakeMagnitude),
                                                     Random::Range(-kCrashShakeMagnitude, kCrashShakeMagnitude), 0});
    }
    elapsed += Time::unscaledDeltaTime;
    co_await NextFrame{};
  }
  if (hero) hero->transform().set_position(start);
  // Awaited, unlike the first glide: time speeds up after the camera is back.
  if (camera_controller) co_await camera_controller->RestoreCameraZoomFocus(kCameraGlideSeconds);
  elapsed = 0;
  while (elapsed < kCrashRestoreSeconds) {
    // Rises linearly from 0, reaching 0.5 after 0.75 s. The last value written is below 1;
    // EndGameRoutine sets the final 1.
    Time::timeScale = std::clamp(elapsed / kCrashRestoreSeconds, 0.0f, 1.0f);
    elapsed += Time::unscaledDeltaTime;
    co_await NextFrame{};
  }
}

// Size classes 0 to 4 map to templates 1 to 5. An unset template gives null like an unknown class,
// and TriggerBoom then leaves the planet whole.
SpriteFracture* GameController::TemplateFor(int sizeClass) const {
  switch (sizeClass) {
    case 0: return Explodable_Planet_1_template.get();
    case 1: return Explodable_Planet_2_template.get();
    case 2: return Explodable_Planet_3_template.get();
    case 3: return Explodable_Planet_4_template.get();
    case 4: return Explodable_Planet_5_template.get();
    default: return nullptr;
  }
}

void GameController::TriggerBoom() {
  if (!player) return;
  // May be null; the run still ends below, but without a flash or a breaking planet.
  Transform* planetTr = player->planetTr.get();
  // 1: the shot's burst, twice as large, is the flash.
  if (planetTr && background_particles && background_particles->shoot_particle) {
    ParticleSystem* flash = background_particles->shoot_particle.get();
    flash->transform().set_position(planetTr->position());
    flash->transform().set_localScale({1, 1, 1});
    flash->gameObject().SetActive(true);
    flash->Play();
  }
  // 2, 3
  Handle<Transform> planet = planetTr;
  if (InGame) {
    LogRunEnd("an explosion");
    RunServices::StopMusic();
    InGame = false;
    // Ends as a hit, so an explosion gets the same crash sequence as a collision.
    StartCoroutine(EndGameRoutine(true));
  }
  // 4, 5
  player->KickPlayer();
  SetVignette(color_clear);
  // 6
  if (!planet) return;
  Vector3 center = planet->position();
  auto* info = planet->GetComponent<Planet>();
  if (!info) {
    Debug::LogWarning("Warning the planet is not explotable");
    return;
  }
  SpriteFracture* tpl = TemplateFor(static_cast<int>(info->planet_size));
  if (!tpl) {
    Debug::LogWarning("Warning the planet is not explotable");
    return;
  }
  SpriteFracture* copy = CopyBreakable(*tpl);
  copy->gameObject().SetActive(true);
  // Hides the real planet's sprite behind the breaking copy. The planet object stays in its chunk,
  // and OnResetChunk shows it again for a continue.
  if (info->spriteRenderer) info->spriteRenderer->set_enabled(false);
  copy->transform().set_position(center);
  info->make_dynamic_body();
  copy->maxPieces = kBoomPieces;
  if (copy->TryFracture()) {
    if (auto* rb = copy->GetComponent<Rigidbody2D>()) {
      rb->set_gravityScale(0);
      rb->set_constraints(RigidbodyConstraints2D::None);
      StartCoroutine(Apply_radial_force(copy, center, kBoomRadius, kBoomForce));
    }
  }
}

Routine GameController::Apply_radial_force(Handle<SpriteFracture> fracturer, Vector3 center, float radius,
                                           float force) {
  // The push waits for a physics step. The copy may be gone by then, so its handle is tested
  // again.
  co_await WaitForFixedUpdate{};
  if (!fracturer) co_return;
  for (auto& piece : fracturer->pieces())
    if (piece && piece.get() != &fracturer->gameObject()) piece->SetActive(true);
  // Pushes every body found in the circle, not just the pieces, except one tagged as the player.
  for (Collider2D* c : Physics2D::OverlapCircleAll(center, radius)) {
    Rigidbody2D* rb = c ? c->attachedRigidbody() : nullptr;
    if (!rb || rb->gameObject().CompareTag("Player")) continue;
    Vector2 p = rb->position();
    // The direction has length 1, so distance does not weaken the push: an offset of (0.6, 0.8)
    // with force 0.5 gives an impulse of (0.3, 0.4). A centre with z other than 0 takes part of
    // that length away from the plane.
    Vector3 dir = Vector3{p.x - center.x, p.y - center.y, -center.z};
    // A body right at the centre has no direction, so it gets no push instead of a division by
    // zero.
    dir = dir.magnitude() <= 1e-5f ? Vector3{} : dir.normalized();
    rb->AddForce({dir.x * force, dir.y * force}, ForceMode2D::Impulse);
  }
}

}  // namespace game
