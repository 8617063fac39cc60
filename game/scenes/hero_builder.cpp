#include "game/scenes/hero_builder.h"

#include "engine/core/game_object.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/gameplay/planet.h"
#include "game/scenes/effects_builder.h"

namespace game {
namespace {

using namespace engine;

constexpr const char* kSkeletonFile = "skeleton/cat.json";
constexpr const char* kDesignSkin = "tom";
// Skeleton reference pixels per world unit: the cat stands about 0.55 units tall.
constexpr float kCatPixelsPerUnit = 440.0f;
// Collider radius, and how far it reaches below the feet (world units).
constexpr float kColliderRadius = 0.2f;
constexpr float kColliderDip = 0.04f;
// The aim guide's width at the hero and at its far end (world units).
constexpr float kGuideWidth = 0.06f;
constexpr float kGuideEndWidth = 0.024f;
// The jet flames hang from the cat's back, left and right of its middle.
constexpr float kFlameX = 0.08f, kFlameY = 0.02f;
constexpr int kCatOrder = 10;
constexpr int kGuideOrder = 8;

Gradient GuideGradient(Color head, Color tail) {
  Gradient g;
  g.SetKeys({{head, 0}, {tail, 1}}, {{1, 0}, {0.9f, 0.6f}, {0, 1}});
  return g;
}

}  // namespace

Player* BuildHero(Vector3 position) {
  auto* go = GameObject::Create("Player");
  go->tag = "Player";
  go->transform().set_position(position);
  auto* skeleton = go->AddComponent<SkeletonAnimation>(kSkeletonFile);
  skeleton->pixelsPerUnit = kCatPixelsPerUnit;
  skeleton->autoAdvance = false;  // the hero's own step advances it
  skeleton->sortingOrder = kCatOrder;
  skeleton->SetSkin(kDesignSkin);
  skeleton->SetSlotsToSetupPose();
  skeleton->Apply();
  go->AddComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Kinematic);
  auto* collider = go->AddComponent<CircleCollider2D>();
  collider->set_radius(kColliderRadius);
  collider->set_offset({0, kColliderRadius - kColliderDip});
  auto* line = go->AddComponent<LineRenderer>();
  line->startWidth = kGuideWidth;
  line->endWidth = kGuideEndWidth;
  line->sortingOrder = kGuideOrder;

  auto* hero = go->AddComponent<Player>();
  hero->skeletonAnimation = skeleton;
  hero->lineRenderer = line;
  LayerMask::SetLayerName(kPlanetsLayer, kPlanetsLayerName);
  hero->planetsLayerMask = LayerMask::GetMask({kPlanetsLayerName});
  hero->GradientTarget = GuideGradient(Color::FromBytes(255, 214, 90), Color::FromBytes(255, 120, 60));
  hero->GradientNoTarget = GuideGradient(Color::white(), Color::FromBytes(150, 170, 255));
  hero->fire_left = BuildJetFlame("fire_left", &go->transform(), {-kFlameX, kFlameY, 0});
  hero->fire_right = BuildJetFlame("fire_right", &go->transform(), {kFlameX, kFlameY, 0});
  return hero;
}

}  // namespace game
