// Player: the hero. It stands on a planet and circles it, draws the aim guide along its line of
// fire, flies straight along its up direction when fired, lands on the next circular body it
// touches, and tumbles off when it hits a small obstacle or its planet explodes. The game
// controller calls OnUpdate() once per frame (not during the grace frames after a continue).
//   hero->Shoot();   if (hero->is_player_on_planet()) ...
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/gradient.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class LineRenderer;
class Material;
class Rigidbody2D;
class Transform;
class SpriteRenderer;
}  // namespace engine

namespace game {

class GameController;
class CameraController;
class BackgroundParticles;
class SoundManager;
class GameUI;

class Player : public engine::Component {
 public:
  engine::Handle<GameController> gameController;
  engine::Handle<CameraController> cameraController;
  engine::Handle<BackgroundParticles> backgroundParticles;
  engine::Handle<SoundManager> soundManager;
  engine::Handle<GameUI> gameUI;
  float shootSpeed = 10;  // units/s
  engine::Handle<engine::SpriteRenderer> fire_left, fire_right;  // jet flames shown while flying
  float rotate_speed_level_1 = 150, rotate_speed_level_2 = 175, rotate_speed_level_3 = 225,
        rotate_speed_level_4 = 250, rotate_speed_level_5 = 275;  // degrees/s
  float rotateSpeed = 150;
  engine::Gradient GradientTarget, GradientNoTarget;
  engine::Handle<engine::LineRenderer> lineRenderer;
  float rayHelperDistance = 5;
  engine::LayerMask planetsLayerMask = engine::LayerMask::kEverything;
  float delayBeforeFade = 3;
  float fadeDuration = 2;
  float timer = 0;
  bool fading = false;
  engine::Handle<engine::Transform> planetTr;
  engine::Handle<engine::Rigidbody2D> heroBody;
  engine::Handle<engine::CircleCollider2D> heroCollider;
  int32_t rotate_direction = 1;
  bool hitted = false;
  int32_t arrive_planet_counter = 0;
  engine::Vector3 hit_points[2];
  engine::Vector3 lastPlanetPosition{0, 0, 0};
  // True while the aim guide's ray meets a planet (the guide shows the target gradient).
  bool guideOnTarget = false;

  void Start() override;
  void OnUpdate();
  void Shoot();
  bool is_player_on_planet() const { return static_cast<bool>(planetTr); }
  engine::Bounds GetColliderBounds() const;
  void KickPlayer();
  void On_Save_Me();
  void SetManualArrivePlanet(engine::Collider2D* random_select);
  void SetActionText(engine::Vector3 newPlanetPosition);
  static float GetAngle(const engine::Transform& tr1, const engine::Transform& tr2);

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void SetFlames(bool on);
  engine::Material* guideMaterial_ = nullptr;
};

}  // namespace game
