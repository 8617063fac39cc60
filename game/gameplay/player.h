// Player: the hero, a cat drawn by a skeleton with a rigid body and a circle collider (the
// object tagged "Player"). It stands on a planet and circles it; Shoot fires it along its up
// direction in a straight line until it touches something: a planet (or any circular body that
// is not a small obstacle) is a landing, a small obstacle or an explosion knocks it off into a
// tumbling free body and ends the run. While it stands it draws the aim guide (a line along its
// line of fire that shows whether a planet lies ahead, fading out if the player waits), blinks,
// collects fish coins and asks for the next level chunk. The game controller runs its per-frame
// step (OnUpdate), not the engine. References are set by the scene builder and valid until the
// scene unloads.
//   hero->OnUpdate();                    // the controller, every frame but the grace frames
//   if (fire) hero->Shoot();
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/gradient.h"
#include "engine/skeleton/animation_state.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
class LineRenderer;
class Material;
class ParticleSystem;
class Rigidbody2D;
class SkeletonAnimation;
class Transform;
struct Collision2D;
}  // namespace engine

namespace game {

class BackgroundParticles;
class CameraController;
class GameController;
class GameUI;
class SimpleSpritePlayer;
class SoundManager;

class Player : public engine::Component {
 public:
  static constexpr float minBlinkTime = 1.0f;  // seconds
  static constexpr float maxBlinkTime = 2.0f;
  static constexpr const char* blinkAnimationName = "blink";
  static constexpr const char* idleAnimationName = "animation";
  // A circular body of world size s x r at most this is an obstacle unless it is a planet.
  static constexpr float kObstacleRadius = 0.32f;
  // A landed hero's origin (its feet) stands this far outside the planet's rim (world units),
  // so the aim guide's ray starts outside the planet. The collider reaches a little below the
  // feet (scene set-up), so it keeps touching while the hero circles: the contact never ends
  // and begins again on the same planet.
  static constexpr float kStandGap = 0.01f;

  engine::Handle<GameController> gameController;
  // The partners the hero calls (the controller's own references, handed over by the builder).
  engine::Handle<CameraController> cameraController;
  engine::Handle<GameUI> gameUI;
  engine::Handle<BackgroundParticles> backgroundParticles;
  engine::Handle<SoundManager> soundManager;
  engine::SkeletonAnimation* skeletonAnimation = nullptr;
  float shootSpeed = 10;  // units/s
  SimpleSpritePlayer* fire_left = nullptr;
  SimpleSpritePlayer* fire_right = nullptr;
  // Orbit speed on planets of the five size classes (degrees/s), largest planet first.
  float rotate_speed_level_1 = 150;
  float rotate_speed_level_2 = 175;
  float rotate_speed_level_3 = 225;
  float rotate_speed_level_4 = 250;
  float rotate_speed_level_5 = 275;
  float rotateSpeed = 0;  // degrees/s
  engine::Gradient GradientTarget;    // aim guide when a planet lies ahead
  engine::Gradient GradientNoTarget;  // aim guide when nothing does
  engine::LineRenderer* lineRenderer = nullptr;
  float rayHelperDistance = 5;  // units
  int planetsLayerMask = 0;
  engine::Material* guideMaterial = nullptr;  // the line's own material instance
  float delayBeforeFade = 3;  // seconds after landing before the guide fades
  float fadeDuration = 2;     // seconds
  float timer = 0;
  bool fading = false;
  engine::Handle<engine::Transform> planetTr;  // the planet stood on; none while flying or tumbling
  engine::Rigidbody2D* heroBody = nullptr;
  engine::CircleCollider2D* heroCollider = nullptr;
  int32_t rotate_direction = 1;
  bool hitted = false;
  int32_t arrive_planet_counter = 0;
  engine::Transform* thisTr = nullptr;
  engine::Vector3 hit_points[2]{};
  engine::Vector3 lastPlanetPosition{0, 0, 0};
  float blinkTimer = 0;
  bool isBlinking = false;
  // The aim guide's ray meets a planet now (the guide shows GradientTarget).
  bool guideOnTarget = false;

  void Start() override;
  // The per-frame step: circle and aim, fly, or tumble; flames, skeleton and blinks.
  void OnUpdate();
  // Fires the hero along its up direction if it stands on a planet; else nothing.
  void Shoot();
  bool is_player_on_planet() const { return static_cast<bool>(planetTr); }
  // World box of the hero's collider.
  engine::Bounds GetColliderBounds() const;
  // Knocks the hero off into a tumbling free body (random kick, spin, hit sound).
  void KickPlayer();
  // A still, kinematic body again (the continue; the planet is set next).
  void On_Save_Me();
  // Stands on the collider's planet without landing effects.
  void SetManualArrivePlanet(engine::Collider2D* random_select);
  // Praises a jump that gained more than 5 units since the last landing.
  void SetActionText(engine::Vector3 newPlanetPosition);
  // Angle (degrees) of tr2's position seen from tr1, from tr1's up axis towards its right axis.
  static float GetAngle(const engine::Transform& tr1, const engine::Transform& tr2);
  void PlayBlink();
  void ResetBlinkTimer();
  // Orbit speed for a landing on a body of uniform scale `s` (degrees/s).
  float RotateSpeedForScale(float s) const;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void Land(engine::GameObject& planet, engine::Vector2 contactPoint);
  void EndBlink();
  // Puts the feet on the rim of the planet's circle, along the hero's up direction.
  void StandOnRim(const engine::GameObject& planet);
  void SetFade(float amount);

  // Effects, and the calls into the controller (player_partners.cpp).
  std::shared_ptr<engine::TrackEntry> blinkEntry_;  // the blink playing, or none

  void ShowFlames(bool on);
  void StartFlames();
  void StepFlames();
  engine::ParticleSystem* LandParticle() const;
  engine::ParticleSystem* ShootParticle() const;
  engine::ParticleSystem* BonusParticle() const;
  void PlayShootSound();
  void PlayHitSound();
  static bool IsPlanet(const engine::GameObject& go);
  // The chunk the trigger belongs to: its trigger switched off and the next chunk requested;
  // false when the object carries no chunk.
  bool EnterChunkTrigger(engine::GameObject& go);
  void CollectCoin();
  void EndRunByHit();
};

}  // namespace game
