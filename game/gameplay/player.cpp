/*
 * Drives the hero through three states, read from the body type and planetTr: kinematic with a
 * planet circles and aims, kinematic without one flies straight, and a dynamic body tumbles. Shoot
 * clears planetTr to begin a flight. A collision then either lands, which sets planetTr again, or
 * kicks, which makes the body dynamic and raises hitted until On_Save_Me undoes both. Start has to
 * run first, because it caches the transform, body and collider that the other steps work on.
 */
#include "game/gameplay/player.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/simple_sprite_player.h"
#include "game/gameplay/sound_manager.h"
#include "game/persistence/save_manager.h"
#include "game/screens/game_ui.h"

namespace game {

using namespace engine;

namespace {

// Tumbling limits: spin (degrees/s) and each velocity component (units/s).
constexpr float kMaxTumbleSpin = 500.0f;
constexpr float kMaxTumbleSpeed = 4.0f;
// The kick: spread around the up direction (degrees), impulse strength, spin (degrees/s).
constexpr float kKickSpread = 30.0f;
constexpr float kKickMinStrength = 10.0f, kKickMaxStrength = 14.0f;
constexpr float kKickMinSpin = 180.0f, kKickMaxSpin = 360.0f;
// Aim-guide points sit at this depth.
constexpr float kGuideDepth = 0.125f;
// Landing feedback: camera shake (seconds, units) and praise thresholds (units of height gained).
constexpr float kLandShakeSeconds = 0.15f;
constexpr float kLandShakeMagnitude = 0.05f;
constexpr float kGoodJump = 5.0f, kExcellentJump = 10.0f;
constexpr float kShotBurstScale = 0.5f;

// "_FadeAmount", looked up once per process and shared by every hero.
int FadeAmountId() {
  static const int id = Shader::PropertyToID("_FadeAmount");
  return id;
}

Vector3 RotateZ(Vector3 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

void Player::Start() {
  rotateSpeed = rotate_speed_level_1;
  hit_points[0] = hit_points[1] = Vector3::zero();
  thisTr = &transform();
  heroBody = GetComponent<Rigidbody2D>();
  heroCollider = GetComponent<CircleCollider2D>();

  if (lineRenderer) guideMaterial = lineRenderer->material();
  // Needs guideMaterial from the line above; without a material the fade calls do nothing.
  SetFade(1);
  timer = 0;

  ShowFlames(false);
  StartFlames();

  SaveManager* saves = SaveManager::Instance.get();
  if (skeletonAnimation && saves && saves->CurrentSave && !saves->CurrentSave->current_skin.empty()) {
    skeletonAnimation->SetSkin(saves->CurrentSave->current_skin);
    skeletonAnimation->SetSlotsToSetupPose();
    skeletonAnimation->Apply();
  }
  ResetBlinkTimer();
}

void Player::SetFade(float amount) {
  if (guideMaterial) guideMaterial->SetFloat(FadeAmountId(), amount);
}

void Player::OnUpdate() {
  float dt = Time::deltaTime;
  bool kinematic = heroBody && heroBody->isKinematic();
  Transform* planet = planetTr.get();
  if (kinematic && planet) {
    // rotate_direction is 1 or -1 and serves as the z axis, so its sign alone picks the way round.
    // At 150 degrees/s a full circle takes 2.4 s.
    thisTr->RotateAround(planet->position(), Vector3{0, 0, static_cast<float>(rotate_direction)}, rotateSpeed * dt);

    Vector3 pos = thisTr->position(), up = thisTr->up();
    RaycastHit2D hit = Physics2D::Raycast({pos.x, pos.y}, {up.x, up.y}, rayHelperDistance, planetsLayerMask);
    hit_points[0] = pos;
    guideOnTarget = static_cast<bool>(hit);
    if (hit) {
      hit_points[1] = {hit.point.x, hit.point.y, 0};
    } else {
      hit_points[1] = pos + up * rayHelperDistance;
    }
    if (lineRenderer) {
      lineRenderer->colorGradient = hit ? GradientTarget : GradientNoTarget;
      lineRenderer->set_enabled(true);
      // The hero's own z and the hit point's 0 may differ, so both ends are put at one depth
      // before drawing.
      for (Vector3& p : hit_points) p.z = kGuideDepth;
      lineRenderer->SetPositions(hit_points, 2);
    }

    // One timer serves two phases. With a delay of 3 and a duration of 2, the guide stays opaque
    // for 3 s, then the timer restarts at 0 and the amount runs 1, 0.5 after one second, and 0
    // from two seconds on, where the clamp holds it.
    timer += dt;
    bool show = true;
    if (!fading) {
      if (timer < delayBeforeFade) {
        show = false;  // fully visible until the delay is over
      } else {
        timer = 0;
        fading = true;
      }
    }
    if (show) SetFade(Mathf::Clamp01(1.0f - timer / fadeDuration));
  } else if (kinematic) {
    guideOnTarget = false;
    if (lineRenderer) lineRenderer->set_enabled(false);
    Vector2 next = heroBody->position() + Vector2(thisTr->up()) * (shootSpeed * dt);
    heroBody->MovePosition(next);
  } else if (heroBody) {
    guideOnTarget = false;
    if (lineRenderer) lineRenderer->set_enabled(false);
    float spin = heroBody->angularVelocity();
    if (std::fabs(spin) > kMaxTumbleSpin) heroBody->set_angularVelocity(kMaxTumbleSpin * Mathf::Sign(spin));
    Vector2 v = heroBody->velocity();
    heroBody->set_velocity({Mathf::Clamp(v.x, -kMaxTumbleSpeed, kMaxTumbleSpeed),
                            Mathf::Clamp(v.y, -kMaxTumbleSpeed, kMaxTumbleSpeed)});
  }

  StepFlames();
  if (skeletonAnimation) skeletonAnimation->Update(dt);
  // The blink's completion, seen right after the advance that completes it (no listener to
  // allocate per blink).
  if (isBlinking && blinkEntry_ && blinkEntry_->isComplete()) EndBlink();
  // EndBlink may have just cleared the flag and drawn a new wait, in which case the countdown
  // begins in this same frame.
  if (!isBlinking) {
    blinkTimer -= dt;
    if (blinkTimer <= 0) PlayBlink();
  }
}

void Player::Shoot() {
  // The planet is dropped right after this test, so a second shot during the flight has no effect.
  if (!is_player_on_planet()) return;
  planetTr.reset();
  if (ParticleSystem* ps = ShootParticle()) {
    ps->transform().set_position(thisTr->position());
    ps->transform().set_localScale({kShotBurstScale, kShotBurstScale, kShotBurstScale});
    ps->gameObject().SetActive(true);
    ps->Play();
  }
  PlayShootSound();
  ShowFlames(true);
}

Bounds Player::GetColliderBounds() const { return heroCollider ? heroCollider->bounds() : Bounds{}; }

float Player::RotateSpeedForScale(float s) const {
  // Each threshold is a lower bound taken from the planet scales, so the order from large to small
  // matters: a scale of 0.7 gets the level 4 speed. Anything below 0.5 falls back to level 1.
  if (s >= 1.0f) return rotate_speed_level_1;
  if (s >= 0.9f) return rotate_speed_level_2;
  if (s >= 0.8f) return rotate_speed_level_3;
  if (s >= 0.6f) return rotate_speed_level_4;
  if (s >= 0.5f) return rotate_speed_level_5;
  return rotate_speed_level_1;
}

void Player::OnCollisionEnter2D(const Collision2D& collision) {
  if (hitted) {
    KickPlayer();  // a tumbling hero is knocked anew by every contact
    return;
  }
  GameObject& other = collision.gameObject();
  auto* circle = other.GetComponent<CircleCollider2D>();
  if (!circle) return;
  ShowFlames(false);
  float s = other.transform().localScale().x, r = circle->radius();
  // The component test is needed because the smallest planet measures 0.5 x 0.6 = 0.30, under the
  // 0.32 limit. A mine of scale 0.4 (0.24) is an obstacle, while a non-planet circle of scale 0.6
  // (0.36) is landed on.
  if (s * r <= kObstacleRadius && !IsPlanet(other)) {
    // The kick raises hitted first, so later contacts of the tumble take the early branch and do
    // not end the run again.
    KickPlayer();
    EndRunByHit();
    return;
  }
  rotateSpeed = RotateSpeedForScale(s);
  Land(other, collision.GetContact(0).point);
}

void Player::Land(GameObject& planet, Vector2 contactPoint) {
  if (ParticleSystem* ps = LandParticle()) {
    ps->transform().set_position({contactPoint.x, contactPoint.y, 0});
    ps->gameObject().SetActive(true);
    ps->Play();
  }
  // Measured where the hero touched down, before StandOnRim moves it.
  SetActionText(thisTr->position());
  if (cameraController) cameraController->ShakeCamera(kLandShakeSeconds, kLandShakeMagnitude);
  arrive_planet_counter += 1;
  rotate_direction = -rotate_direction;

  planetTr = &planet.transform();
  // GetAngle grows from up towards right, while the z rotation grows the other way, hence the
  // minus. To the right of an unrotated planet the angle is 90, z becomes -90 and the hero's up
  // points outward. StandOnRim places the hero along that up, so the turn must come first.
  thisTr->set_eulerAngles({0, 0, -GetAngle(planet.transform(), *thisTr)});
  StandOnRim(planet);  // the flight may have carried the hero a step into the planet

  fading = false;
  timer = 0;
  SetFade(1);
}

void Player::StandOnRim(const GameObject& planet) {
  auto* circle = planet.GetComponent<CircleCollider2D>();
  if (!circle) return;
  Vector2 centre = circle->worldCenter();
  Vector3 up = thisTr->up();
  // A Planet_1 of world radius 0.6 puts the feet 0.61 from its centre.
  float stand = circle->worldRadius() + kStandGap;
  thisTr->set_position({centre.x + up.x * stand, centre.y + up.y * stand, thisTr->position().z});
}

void Player::SetActionText(Vector3 newPlanetPosition) {
  // The gain is counted from the previous landing, not from the highest one: landing at y 2 and
  // then at y 9 gains 7 and earns the lower praise. The base moves on after a downward jump too.
  float d = newPlanetPosition.y - lastPlanetPosition.y;
  if (d > kGoodJump && d < kExcellentJump) {
    if (gameUI) gameUI->ShowGood();
  } else if (d > kExcellentJump) {
    if (gameUI) gameUI->ShowExcellent();
  }
  lastPlanetPosition = newPlanetPosition;
}

float Player::GetAngle(const Transform& tr1, const Transform& tr2) {
  Vector3 local = tr1.InverseTransformPoint(tr2.position());
  // The swapped arguments measure from the y axis: local (0, 1) gives 0 and (1, 0) gives 90. The
  // factor is 180 / pi.
  return std::atan2(local.x, local.y) * 57.29578f;
}

void Player::OnTriggerEnter2D(Collider2D& other) {
  GameObject& go = other.gameObject();
  if (go.CompareTag("Bonus")) {
    go.SetActive(false);
    if (ParticleSystem* ps = BonusParticle()) {
      ps->transform().set_position(go.transform().position());
      ps->gameObject().SetActive(true);
      ps->Play();
    }
    CollectCoin();
    return;
  }
  EnterChunkTrigger(go);
}

void Player::KickPlayer() {
  planetTr.reset();
  hitted = true;
  if (heroBody) {
    // A kinematic body does not respond to impulses, so the type changes before the force is
    // added.
    heroBody->set_bodyType(RigidbodyType2D::Dynamic);
    heroBody->set_gravityScale(0);
    Vector3 dir = RotateZ(thisTr->up(), Random::Range(-kKickSpread, kKickSpread));
    float strength = Random::Range(kKickMinStrength, kKickMaxStrength);
    // Clearing the old motion makes each kick start from rest, so repeated contacts do not add up.
    heroBody->set_velocity(Vector2::zero());
    heroBody->set_angularVelocity(0);
    heroBody->AddForce(Vector2(dir) * strength, ForceMode2D::Impulse);
    heroBody->set_angularVelocity(Random::Range(kKickMinSpin, kKickMaxSpin));
  }
  PlayHitSound();
}

// planetTr stays empty here, so until SetManualArrivePlanet supplies a planet, OnUpdate treats the
// hero as flying.
void Player::On_Save_Me() {
  if (heroBody) {
    heroBody->set_bodyType(RigidbodyType2D::Kinematic);
    heroBody->set_angularVelocity(0);
    heroBody->set_velocity(Vector2::zero());
  }
  hitted = false;
}

void Player::SetManualArrivePlanet(Collider2D* random_select) {
  // Null leaves the hero without a planet. Otherwise it stands on the side its current up points
  // to, with orbit speed and direction unchanged.
  planetTr = random_select ? &random_select->transform() : nullptr;
  if (random_select) StandOnRim(random_select->gameObject());  // feet on the rim, not inside it
}

void Player::ResetBlinkTimer() {
  // Idle loops on track 1, the track PlayBlink also uses, so each animation replaces the other.
  blinkTimer = Random::Range(minBlinkTime, maxBlinkTime);
  if (skeletonAnimation) skeletonAnimation->SetAnimation(1, idleAnimationName, true);
}

void Player::PlayBlink() {
  isBlinking = true;
  blinkEntry_ = skeletonAnimation ? skeletonAnimation->SetAnimation(1, blinkAnimationName, false) : nullptr;
  // EndBlink only restarts the wait and never calls back into PlayBlink, so a missing animation
  // cannot cause recursion.
  if (!blinkEntry_ || !blinkEntry_->animation) EndBlink();  // nothing to play: the blink is over at once
}

void Player::EndBlink() {
  blinkEntry_.reset();
  isBlinking = false;
  ResetBlinkTimer();
}

// ---- effects ----

void Player::ShowFlames(bool on) {
  for (SimpleSpritePlayer* flame : {fire_left, fire_right})
    if (flame) flame->gameObject().SetActive(on);
}

void Player::StartFlames() {
  for (SimpleSpritePlayer* flame : {fire_left, fire_right})
    if (flame) flame->Play();
}

void Player::StepFlames() {
  for (SimpleSpritePlayer* flame : {fire_left, fire_right})
    if (flame) flame->OnUpdate();
}

// Null when no particle holder is set or its effect is gone; callers test the result before
// playing it.
ParticleSystem* Player::LandParticle() const {
  return backgroundParticles ? backgroundParticles->land_particle.get() : nullptr;
}
ParticleSystem* Player::ShootParticle() const {
  return backgroundParticles ? backgroundParticles->shoot_particle.get() : nullptr;
}
ParticleSystem* Player::BonusParticle() const {
  return backgroundParticles ? backgroundParticles->bonus_particle.get() : nullptr;
}

void Player::PlayShootSound() {
  if (soundManager) soundManager->PlayShoot();
}

void Player::PlayHitSound() {
  if (soundManager) soundManager->PlayHitSound();
}

bool Player::IsPlanet(const GameObject& go) { return go.GetComponent<Planet>() != nullptr; }

}  // namespace game
