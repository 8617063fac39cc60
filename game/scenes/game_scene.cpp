#include "game/scenes/game_scene.h"

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/app_info.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/core/time.h"
#include "game/gameplay/autoplay.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/gameplay/sound_manager.h"
#include "game/scenes/effects_builder.h"
#include "game/scenes/game_ui_builder.h"
#include "game/scenes/level_chunks_builder.h"
#include "game/screens/game_ui.h"
#include "game/screens/splash.h"

namespace game {
namespace {

using namespace engine;


constexpr float kFieldWidth = 5.0f;
// The cat: skeleton reference pixels per world unit (about 0.55 units tall), and its collider,
// which reaches a little below the feet so it keeps touching the planet it circles.
constexpr float kCatPixelsPerUnit = 440.0f;
constexpr float kCatColliderRadius = 0.2f;
constexpr float kCatColliderDip = 0.04f;
constexpr float kCatStartY = 0.5f;
constexpr float kGuideWidth = 0.06f;
// The planet art: its surface is 96 px across a collider of radius 0.6 (as the chunks draw it).
constexpr float kPlanetPixelsPerUnit = 96.0f / kBodyColliderRadius;
// Breakable copies: light pieces so the 0.5 push sends them flying (0.5 / 0.08 = about 6 units/s).
constexpr float kPieceMass = 0.08f;

std::shared_ptr<Sprite> SpriteOfSize(const std::string& path, float worldSize) {
  if (auto tex = Texture::Load(path))
    return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, tex->width() / worldSize);
  return Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / worldSize);
}

Gradient GuideGradient(Color head, Color tail) {
  Gradient g;
  g.SetKeys({{head, 0}, {tail, 1}}, {{1, 0}, {0.9f, 0.6f}, {0, 1}});
  return g;
}

}  // namespace

void BuildGameScene() {
  // The first scene of the process is loaded before the first frame.
  if (Time::frameCount == 0) Splash::StartServicesWithoutSplash();
  LayerMask::SetLayerName(kPlanetsLayer, kPlanetsLayerName);
  LayerMask::SetLayerName(kObstaclesLayer, kObstaclesLayerName);
  // The automatic player reads the input first, as a person's hands would come before the game.
  if (CommandLine::Has("--autoplay")) GameObject::Create("Autoplay")->AddComponent<Autoplay>();
  Ui::CreateEventSystem();

  auto* controllerGo = GameObject::Create("GameController");

  // Camera and rink: the rink is the field, 5 units wide, and sets the zoom.
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::FromBytes(10, 12, 34);
  cam->orthographicSize = kFieldWidth * 0.5f / cam->aspect();
  auto* rinkGo = GameObject::Create("Rink");
  auto* rink = rinkGo->AddComponent<SpriteRenderer>();
  float viewH = 2 * cam->orthographicSize;
  rink->sprite = SpriteOfSize("sprites/rink.png", kFieldWidth);
  float rinkScaleY = viewH / std::max(rink->bounds().size().y, 1e-3f);
  rinkGo->transform().set_localScale({1, rinkScaleY, 1});
  rink->sortingOrder = -95;
  rink->set_enabled(AppInfo::isDevelopmentBuild());
  auto* camera = camGo->AddComponent<CameraController>();
  camera->rink = rink;
  camera->CameraFitType = CameraController::CameraFit::vertical;

  // Backdrop follows the camera.
  auto* bg = GameObject::Create("Background", camGo);
  bg->transform().set_localPosition({0, 0, 15});
  auto* bgSprite = bg->AddComponent<SpriteRenderer>();
  bgSprite->sprite = SpriteOfSize("sprites/background.png", kFieldWidth);
  float bgScale = viewH / std::max(bgSprite->bounds().size().y, 1e-3f);
  if (bgScale > 1) bg->transform().set_localScale({bgScale, bgScale, 1});
  bgSprite->sortingOrder = -100;

  // Effects and sounds.
  BackgroundParticles* effects = BuildBackgroundParticles();
  SoundManager* sounds = BuildSoundManager(cam);

  // The hero: kinematic, rising from below the first chunk, drawn by its skeleton.
  auto* hero = GameObject::Create("Player");
  hero->tag = "Player";
  hero->transform().set_position({0, kCatStartY, 0});
  auto* skeleton = hero->AddComponent<SkeletonAnimation>("skeleton/cat.json");
  skeleton->pixelsPerUnit = kCatPixelsPerUnit;
  skeleton->autoAdvance = false;
  skeleton->sortingOrder = 10;
  skeleton->SetSkin("ginger");
  skeleton->SetSlotsToSetupPose();
  auto* body = hero->AddComponent<Rigidbody2D>();
  body->set_bodyType(RigidbodyType2D::Kinematic);
  auto* heroCollider = hero->AddComponent<CircleCollider2D>();
  heroCollider->set_radius(kCatColliderRadius);
  heroCollider->set_offset({0, kCatColliderRadius - kCatColliderDip});
  auto* line = hero->AddComponent<LineRenderer>();
  line->startWidth = kGuideWidth;
  line->endWidth = kGuideWidth * 0.4f;
  line->sortingOrder = 8;
  auto* player = hero->AddComponent<Player>();
  player->skeletonAnimation = skeleton;
  player->lineRenderer = line;
  player->planetsLayerMask = LayerMask::GetMask({kPlanetsLayerName});
  player->GradientTarget = GuideGradient(Color::FromBytes(255, 214, 90), Color::FromBytes(255, 120, 60));
  player->GradientNoTarget = GuideGradient(Color::white(), Color::FromBytes(150, 170, 255));
  player->fire_left = BuildJetFlame("fire_left", &hero->transform(), {-0.08f, 0.02f, 0});
  player->fire_right = BuildJetFlame("fire_right", &hero->transform(), {0.08f, 0.02f, 0});
  camera->player = &hero->transform();


  // The vignette: a full-screen red overlay whose alpha the controller drives.
  auto* vignetteCanvas = Ui::CreateCanvas("Vignette", 6);
  auto* vignette = Ui::CreateImage("Vignete_image", vignetteCanvas->transform(), {.stretch = true},
                                   {.color = Color::clear(), .raycastTarget = false});

  // The controller and its references.
  auto* gc = controllerGo->AddComponent<GameController>();
  GameUI* ui = BuildGameUI(gc);
  gc->player = player;
  gc->camera_controller = camera;
  gc->game_ui = ui;
  gc->background_particles = effects;
  gc->sound_manager = sounds;
  gc->Vignete_image = vignette;
  camera->game_controller = gc;
  player->gameController = gc;
  player->cameraController = camera;
  player->backgroundParticles = effects;
  player->soundManager = sounds;
  player->gameUI = ui;
  // The level chunks, from the chunk files.
  LevelChunkArrays levels = BuildLevelChunks();
  std::array<std::vector<Handle<LevelChunk>>*, kLevelTiers> tiers = {&gc->Level_1, &gc->Level_2, &gc->Level_3,
                                                                     &gc->Level_4, &gc->Level_5};
  for (int t = 0; t < kLevelTiers; ++t)
    *tiers[t] = std::move(levels[t]);

  // The breakable copies of the five planet sizes, switched off until one is needed.
  std::array<Handle<SpriteFracture>*, 5> templates = {
      &gc->Explodable_Planet_1_template, &gc->Explodable_Planet_2_template, &gc->Explodable_Planet_3_template,
      &gc->Explodable_Planet_4_template, &gc->Explodable_Planet_5_template};
  for (int t = 0; t < 5; ++t) {
    auto* go = GameObject::Create("Explodable_Planet_" + std::to_string(t + 1));
    float scale = Planet::Size(static_cast<Planet::PlanetSize>(t))->scale;
    go->transform().set_localScale({scale, scale, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Load("sprites/planet_" + std::to_string(t + 1) + ".png", kPlanetPixelsPerUnit);
    sr->sortingOrder = 5;
    go->AddComponent<Rigidbody2D>()->set_gravityScale(0);
    auto* f = go->AddComponent<SpriteFracture>();
    f->pieceMass = kPieceMass;
    *templates[t] = f;
    go->SetActive(false);
  }
}

}  // namespace game
