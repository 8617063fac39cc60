#include "game/scenes/hero_demo.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/planet.h"
#include "game/scenes/effects_builder.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/hero_builder.h"
#include "game/gameplay/player.h"

namespace game {
namespace {

using namespace engine;

constexpr float kPlanetRadius = 0.6f;     // local collider radius of every planet
constexpr float kDiscShare = 0.75f;       // the round art fills this share of its picture
constexpr float kCatStartY = -3.0f;
constexpr float kRespawnAfter = 2.0f;     // seconds a knocked-off cat tumbles before it is put back

// A sprite of a file drawn `worldWidth` units across (null when the file is missing).
std::shared_ptr<Sprite> SpriteAcross(const std::string& path, float worldWidth) {
  auto sprite = Sprite::Load(path);
  if (sprite) sprite->pixelsPerUnit = sprite->rect.width / worldWidth;
  return sprite;
}

GameObject* MakeRound(const char* name, const char* sprite, Vector2 pos, float scale, int layer) {
  auto* go = GameObject::Create(name);
  go->layer = layer;
  go->transform().set_position(pos);
  go->transform().set_localScale({scale, scale, 1});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = SpriteAcross(sprite, 2 * kPlanetRadius / kDiscShare);
  sr->sortingOrder = 5;
  go->AddComponent<CircleCollider2D>()->set_radius(kPlanetRadius);
  return go;
}

// Stands in for the session controller: steps the hero, fires on a rising Fire1 or a tap, and
// puts a knocked-off hero back on the lowest planet in view.
class HeroDemoDriver : public Component {
 public:
  Player* hero = nullptr;

  void Update() override {
    float axis = Input::GetAxisRaw("Fire1");
    bool fire = (axis > 0 && lastFire_ == 0) || Input::GetMouseButtonDown(0);
    lastFire_ = axis;
    if (fire) hero->Shoot();
    hero->OnUpdate();
    if (!hero->hitted) return;
    tumbling_ += Time::deltaTime;
    if (tumbling_ >= kRespawnAfter) PutBack();
  }

 private:
  void PutBack() {
    tumbling_ = 0;
    Camera* cam = Camera::main();
    Rect view = cam->viewRect();
    Collider2D* lowest = nullptr;
    for (Collider2D* c : Physics2D::OverlapBoxAll(view.center(), {view.width, view.height}, 0,
                                                  LayerMask::GetMask({kPlanetsLayerName})))
      if (!lowest || c->bounds().center.y < lowest->bounds().center.y) lowest = c;
    if (!lowest) return;
    hero->On_Save_Me();
    Bounds b = lowest->bounds();
    hero->transform().set_position({b.center.x, b.center.y + b.extents.x, 0});
    hero->transform().set_rotationZ(0);
    hero->SetManualArrivePlanet(lowest);
  }

  float lastFire_ = 0;
  float tumbling_ = 0;
};

}  // namespace

void BuildHeroDemo() {
  LayerMask::SetLayerName(kPlanetsLayer, kPlanetsLayerName);
  LayerMask::SetLayerName(kObstaclesLayer, kObstaclesLayerName);

  CameraController* follow = BuildGameCamera();
  Camera* cam = follow->GetComponent<Camera>();

  // A column of planets, the first straight above the start, and one small asteroid.
  using Size = Planet::PlanetSize;
  struct Def { Size size; const char* sprite; Vector2 pos; };
  const Def planets[] = {
      {Size::Level_1, "sprites/planet_1.png", {0, 0}},       {Size::Level_2, "sprites/planet_2.png", {-1.2f, 3.2f}},
      {Size::Level_3, "sprites/planet_3.png", {1.1f, 5.6f}}, {Size::Level_4, "sprites/planet_4.png", {-0.6f, 8.4f}},
      {Size::Level_5, "sprites/planet_5.png", {0.8f, 11.5f}}, {Size::Level_2, "sprites/planet_2.png", {-1.0f, 15.0f}},
  };
  for (const Def& d : planets) {
    GameObject* go = MakeRound("Planet", d.sprite, d.pos, 1.0f, kPlanetsLayer);
    auto* planet = go->AddComponent<Planet>();
    planet->spriteRenderer = go->GetComponent<SpriteRenderer>();
    planet->planet_size = d.size;
    planet->ApplySize();
  }
  MakeRound("Asteroid", "sprites/asteroid.png", {1.6f, 2.2f}, 0.4f, kObstaclesLayer);

  // The hero.
  Player* hero = BuildHero({0, kCatStartY, 0});
  follow->player = &hero->transform();
  hero->cameraController = follow;
  BackgroundParticles* effects = BuildBackgroundParticles();
  effects->OnStart();
  hero->backgroundParticles = effects;
  hero->soundManager = BuildSoundManager(cam);

  GameObject::Create("HeroDemo")->AddComponent<HeroDemoDriver>()->hero = hero;
}

}  // namespace game
