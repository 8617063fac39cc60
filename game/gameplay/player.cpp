#include "game/gameplay/player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/sound_manager.h"
#include "game/screens/game_ui.h"

namespace game {

using namespace engine;

namespace {

// A circular body this small (world radius) without a Planet is an obstacle.
constexpr float kObstacleRadius = 0.32f;
// Tumbling limits.
constexpr float kMaxSpin = 500;        // degrees/s
constexpr float kMaxTumbleSpeed = 4;   // units/s per axis
// Gap kept between the hero's collider and the planet it stands on (units).
constexpr float kStandClear = 0.03f;

int FadeId() {
  static const int id = Shader::PropertyToID("_FadeAmount");
  return id;
}

}  // namespace

void Player::Start() {
  rotateSpeed = rotate_speed_level_1;
  hit_points[0] = hit_points[1] = Vector3{};
  heroBody = GetComponent<Rigidbody2D>();
  heroCollider = GetComponent<CircleCollider2D>();
  if (lineRenderer) {
    guideMaterial_ = lineRenderer->material();
    if (guideMaterial_) guideMaterial_->SetFloat(FadeId(), 1);
  }
  timer = 0;
  SetFlames(false);
}

void Player::SetFlames(bool on) {
  if (fire_left) fire_left->gameObject().SetActive(on);
  if (fire_right) fire_right->gameObject().SetActive(on);
}

Bounds Player::GetColliderBounds() const { return heroCollider ? heroCollider->bounds() : Bounds{}; }

void Player::OnUpdate() {
  float dt = Time::deltaTime;
  Rigidbody2D* body = heroBody.get();
  if (!body) return;
  Transform& tr = transform();
  if (body->isKinematic() && planetTr) {
    tr.RotateAround(planetTr->position(), Vector3{0, 0, static_cast<float>(rotate_direction)}, rotateSpeed * dt);
    Vector3 pos = tr.position(), up = tr.up();
    RaycastHit2D hit = Physics2D::Raycast(pos, up, rayHelperDistance, planetsLayerMask);
    hit_points[0] = pos;
    guideOnTarget = static_cast<bool>(hit);
    hit_points[1] = hit ? Vector3{hit.point.x, hit.point.y, 0} : pos + up * rayHelperDistance;
    if (lineRenderer) {
      lineRenderer->colorGradient = hit ? GradientTarget : GradientNoTarget;
      lineRenderer->set_enabled(true);
      hit_points[0].z = hit_points[1].z = 0.125f;
      lineRenderer->SetPositions(hit_points, 2);
    }
    timer += dt;
    bool setFade = true;
    if (!fading) {
      if (timer < delayBeforeFade) {
        setFade = false;
      } else {
        timer = 0;
        fading = true;
      }
    }
    if (setFade && guideMaterial_)
      guideMaterial_->SetFloat(FadeId(), std::clamp(1 - timer / fadeDuration, 0.0f, 1.0f));
  } else if (body->isKinematic()) {
    guideOnTarget = false;
    if (lineRenderer) lineRenderer->set_enabled(false);
    Vector3 pos = tr.position(), up = tr.up();
    body->MovePosition(Vector2(pos + up * shootSpeed * dt));
  } else {
    guideOnTarget = false;
    if (lineRenderer) lineRenderer->set_enabled(false);
    float w = body->angularVelocity();
    if (std::fabs(w) > kMaxSpin) body->set_angularVelocity(kMaxSpin * Mathf::Sign(w));
    Vector2 v = body->velocity();
    body->set_velocity({std::clamp(v.x, -kMaxTumbleSpeed, kMaxTumbleSpeed),
                        std::clamp(v.y, -kMaxTumbleSpeed, kMaxTumbleSpeed)});
  }
}

void Player::Shoot() {
  if (!planetTr) return;
  planetTr.reset();
  if (backgroundParticles && backgroundParticles->shoot_particle) {
    ParticleSystem* ps = backgroundParticles->shoot_particle.get();
    ps->transform().set_position(transform().position());
    ps->transform().set_localScale({0.5f, 0.5f, 0.5f});
    ps->gameObject().SetActive(true);
    ps->Play();
  }
  if (soundManager) soundManager->PlayShoot();
  SetFlames(true);
}

void Player::OnCollisionEnter2D(const Collision2D& collision) {
  if (hitted) {
    KickPlayer();
    return;
  }
  GameObject& other = collision.gameObject();
  auto* circle = other.GetComponent<CircleCollider2D>();
  if (!circle) return;
  SetFlames(false);
  float s = other.transform().localScale().x;
  float r = circle->radius();
  if (s * r <= kObstacleRadius && !other.GetComponent<Planet>()) {
    KickPlayer();
    if (gameController) gameController->GameEnd(true);
    return;
  }
  rotateSpeed = s >= 1.0f   ? rotate_speed_level_1
                : s >= 0.9f ? rotate_speed_level_2
                : s >= 0.8f ? rotate_speed_level_3
                : s >= 0.6f ? rotate_speed_level_4
                : s >= 0.5f ? rotate_speed_level_5
                            : rotate_speed_level_1;
  if (backgroundParticles && backgroundParticles->land_particle) {
    ParticleSystem* ps = backgroundParticles->land_particle.get();
    Vector2 p = collision.GetContact(0).point;
    ps->transform().set_position({p.x, p.y, 0});
    ps->gameObject().SetActive(true);
    ps->Play();
  }
  SetActionText(transform().position());
  if (cameraController) cameraController->ShakeCamera(0.15f, 0.05f);
  ++arrive_planet_counter;
  rotate_direction = -rotate_direction;
  planetTr = &other.transform();
  // The contact arrives after the step that brought the hero in: stand it just clear of the
  // surface, or the contact would flicker while it circles and catch it again when it leaves.
  {
    Vector2 c = circle->worldCenter(), p = transform().position();
    Vector2 dir = (p - c).normalized();
    if (dir.sqrMagnitude() == 0) dir = {0, 1};
    float rest = circle->worldRadius() + (heroCollider ? heroCollider->worldRadius() : 0.0f) + kStandClear;
    Vector2 onSurface = c + dir * rest;
    transform().set_position({onSurface.x, onSurface.y, transform().position().z});
  }
  transform().set_eulerAngles({0, 0, -GetAngle(*planetTr, transform())});
  fading = false;
  timer = 0;
  if (guideMaterial_) guideMaterial_->SetFloat(FadeId(), 1);
}

void Player::OnTriggerEnter2D(Collider2D& other) {
  GameObject& go = other.gameObject();
  if (go.CompareTag("Bonus")) {
    go.SetActive(false);
    if (backgroundParticles && backgroundParticles->bonus_particle) {
      ParticleSystem* ps = backgroundParticles->bonus_particle.get();
      ps->transform().set_position(go.transform().position());
      ps->gameObject().SetActive(true);
      ps->Play();
    }
    if (gameController) gameController->IncreaseCoin();
  } else if (auto* chunk = go.GetComponent<LevelChunk>()) {
    if (chunk->EnterTriggerArea) chunk->EnterTriggerArea->set_enabled(false);
    if (gameController) gameController->SpawnLevel();
  }
}

void Player::SetActionText(Vector3 newPlanetPosition) {
  float d = newPlanetPosition.y - lastPlanetPosition.y;
  if (d > 5 && d < 10) {
    if (gameUI) gameUI->ShowGood();
  } else if (d > 10) {
    if (gameUI) gameUI->ShowExcellent();
  }
  lastPlanetPosition = newPlanetPosition;
}

float Player::GetAngle(const Transform& tr1, const Transform& tr2) {
  Vector3 local = tr1.InverseTransformPoint(tr2.position());
  // Undo the scale so the angle is geometric.
  Vector3 s = tr1.lossyScale();
  float lx = s.x != 0 ? local.x * s.x : local.x, ly = s.y != 0 ? local.y * s.y : local.y;
  return std::atan2(lx, ly) * 57.29578f;
}

void Player::KickPlayer() {
  planetTr.reset();
  hitted = true;
  Rigidbody2D* body = heroBody.get();
  if (body) {
    body->set_bodyType(RigidbodyType2D::Dynamic);
    body->set_gravityScale(0);
    float a = Random::Range(-30.0f, 30.0f) * kDeg2Rad;
    Vector3 up = transform().up();
    Vector2 dir{up.x * std::cos(a) - up.y * std::sin(a), up.x * std::sin(a) + up.y * std::cos(a)};
    float strength = Random::Range(10.0f, 14.0f);
    body->set_velocity({0, 0});
    body->set_angularVelocity(0);
    body->AddForce(dir * strength, ForceMode2D::Impulse);
    body->set_angularVelocity(Random::Range(180.0f, 360.0f));
  }
  if (soundManager) soundManager->PlayHitSound();
}

void Player::On_Save_Me() {
  if (Rigidbody2D* body = heroBody.get()) {
    body->set_bodyType(RigidbodyType2D::Kinematic);
    body->set_angularVelocity(0);
    body->set_velocity({0, 0});
  }
  hitted = false;
}

void Player::SetManualArrivePlanet(Collider2D* random_select) {
  if (random_select) planetTr = &random_select->transform();
}

}  // namespace game
