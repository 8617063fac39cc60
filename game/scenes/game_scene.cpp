#include "game/scenes/game_scene.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/app_info.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/gameplay/autoplay.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/planet.h"
#include "game/scenes/effects_builder.h"
#include "game/scenes/game_ui_builder.h"
#include "game/scenes/hero_builder.h"
#include "game/scenes/level_chunks_builder.h"
#include "game/screens/game_ui.h"
#include "game/screens/splash.h"

namespace game {
namespace {

using namespace engine;

constexpr float kFieldWidth = 5.0f;  // world units across the screen
// The hero starts below the first chunk (its origin is at 2.5) and rises to its lowest planet.
constexpr float kHeroStartY = 0.5f;
// Breakable copies: light pieces so the 0.5 push sends them flying (0.5 / 0.08 = about 6 units/s).
constexpr float kPieceMass = 0.08f;
constexpr int kVignetteCanvasOrder = 6;
const Color kBackground = Color::FromBytes(10, 12, 34);

// A sprite of a file drawn `worldWidth` units across (a white square when the file is missing).
std::shared_ptr<Sprite> SpriteAcross(const std::string& path, float worldWidth) {
  auto sprite = Sprite::Load(path);
  if (!sprite) sprite = Sprite::Create(Texture::White(), {0, 0, 1, 1});
  sprite->pixelsPerUnit = sprite->rect.width / worldWidth;
  return sprite;
}

// The breakable copies of the five planet sizes, switched off until one is needed.
void BuildExplodableTemplates(GameController* gc) {
  std::array<Handle<SpriteFracture>*, 5> templates = {
      &gc->Explodable_Planet_1_template, &gc->Explodable_Planet_2_template, &gc->Explodable_Planet_3_template,
      &gc->Explodable_Planet_4_template, &gc->Explodable_Planet_5_template};
  for (int t = 0; t < 5; ++t) {
    const Planet::SizeInfo* size = Planet::Size(static_cast<Planet::PlanetSize>(t));
    auto* go = GameObject::Create("Explodable_Planet_" + std::to_string(t + 1));
    go->transform().set_localScale({size->scale, size->scale, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Load("sprites/planet_" + std::to_string(t + 1) + ".png", kPlanetPixelsPerUnit);
    sr->sortingOrder = kPlanetSortingOrder;
    go->AddComponent<Rigidbody2D>()->set_gravityScale(0);
    auto* f = go->AddComponent<SpriteFracture>();
    f->pieceMass = kPieceMass;
    *templates[t] = f;
    go->SetActive(false);
  }
}

}  // namespace

CameraController* BuildGameCamera() {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = kBackground;
  cam->orthographicSize = kFieldWidth * 0.5f / cam->aspect();
  float viewH = 2 * cam->orthographicSize;
  auto* rinkGo = GameObject::Create("Rink");
  auto* rink = rinkGo->AddComponent<SpriteRenderer>();
  rink->sprite = SpriteAcross("sprites/rink.png", kFieldWidth);
  rinkGo->transform().set_localScale({1, viewH / std::max(rink->bounds().size().y, 1e-3f), 1});
  rink->sortingOrder = -95;
  auto* camera = camGo->AddComponent<CameraController>();
  camera->rink = rink;
  camera->CameraFitType = CameraController::CameraFit::vertical;

  auto* bg = GameObject::Create("Background", camGo);
  bg->transform().set_localPosition({0, 0, 15});
  auto* bgSprite = bg->AddComponent<SpriteRenderer>();
  bgSprite->sprite = SpriteAcross("sprites/background.png", kFieldWidth);
  float bgScale = viewH / std::max(bgSprite->bounds().size().y, 1e-3f);
  if (bgScale > 1) bg->transform().set_localScale({bgScale, bgScale, 1});
  bgSprite->sortingOrder = -100;
  return camera;
}

void BuildGameScene() {
  // The first scene of the process is loaded before the first frame.
  if (Time::frameCount == 0) Splash::StartServicesWithoutSplash();
  LayerMask::SetLayerName(kPlanetsLayer, kPlanetsLayerName);
  LayerMask::SetLayerName(kObstaclesLayer, kObstaclesLayerName);
  // The automatic player reads the input first, as a person's hands would come before the game.
  if (CommandLine::Has("--autoplay")) GameObject::Create("Autoplay")->AddComponent<Autoplay>();
  Ui::CreateEventSystem();

  auto* controllerGo = GameObject::Create("GameController");
  CameraController* camera = BuildGameCamera();
  BackgroundParticles* effects = BuildBackgroundParticles();
  SoundManager* sounds = BuildSoundManager(camera->GetComponent<Camera>());
  Player* player = BuildHero({0, kHeroStartY, 0});
  camera->player = &player->transform();

  // The vignette: a full-screen overlay, clear in the middle and red towards the edges, whose
  // colour and alpha the controller drives.
  auto* vignetteCanvas = Ui::CreateCanvas("Vignette", kVignetteCanvasOrder);
  auto* vignette = Ui::CreateImage("Vignete_image", vignetteCanvas->transform(), {.stretch = true},
                                   {.sprite = "ui/vignette.png", .color = Color::clear(), .raycastTarget = false});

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
  LevelChunkArrays levels = BuildLevelChunks();
  gc->Level_1 = levels[0];
  gc->Level_2 = levels[1];
  gc->Level_3 = levels[2];
  gc->Level_4 = levels[3];
  gc->Level_5 = levels[4];
  BuildExplodableTemplates(gc);
}

}  // namespace game
