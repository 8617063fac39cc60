#include "game/scenes/demo_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/geometry_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/scenes/effects_builder.h"

namespace game {
namespace {

using namespace engine;

// The field is 5 units wide whatever the window.
constexpr float kFieldWidth = 5.0f;
constexpr int kPlanetsLayer = 8;
// Planets: local collider radius 0.6, drawn 1.2 units across before their scale.
constexpr float kPlanetRadius = 0.6f;
// The cat: size, gap above the surface, orbit speed (degrees/s).
constexpr float kCatSize = 0.55f;
constexpr float kCatLift = 0.02f;
constexpr float kOrbitSpeed = 150.0f;
// Aim guide: length (units), width, fade cycle (seconds fully shown, then fading out).
constexpr float kGuideLength = 5.0f;
constexpr float kGuideWidth = 0.06f;
constexpr float kGuideHold = 1.6f;
constexpr float kGuideFade = 1.0f;
// Landing dust every this many seconds on a random planet.
constexpr float kDustEvery = 0.45f;
// The smallest planet breaks after this long; its pieces get this push (impulse) within this radius.
constexpr float kBreakAfter = 1.0f;
constexpr float kBreakPush = 0.5f;
constexpr float kBreakRadius = 1.0f;

// A sprite of `path` drawn `worldSize` units across, or a white square when the file is missing.
std::shared_ptr<Sprite> SpriteOfSize(const std::string& path, float worldSize) {
  if (auto tex = Texture::Load(path))
    return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, tex->width() / worldSize);
  return Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / worldSize);
}

// Circles `center`, staying upright relative to it.
class Orbiter : public Component {
 public:
  Handle<Transform> center;
  float speed = kOrbitSpeed;
  void Update() override {
    if (center) transform().RotateAround(center->position(), Vector3::forward(), speed * Time::deltaTime);
  }
};

// The aim guide: a ray along the cat's up direction; the line ends on the planet it hits.
class AimGuide : public Component {
 public:
  Gradient target, noTarget;
  int mask = 0;
  void Start() override {
    line_ = GetComponent<LineRenderer>();
    line_->material()->SetFloat(FadeId(), 1);
  }
  void Update() override {
    Vector3 from = transform().position(), up = transform().up();
    RaycastHit2D hit = Physics2D::Raycast(from, up, kGuideLength, mask);
    Vector3 pts[2] = {from, hit ? Vector3(hit.point) : from + up * kGuideLength};
    pts[0].z = pts[1].z = 0.125f;
    line_->colorGradient = hit ? target : noTarget;
    line_->SetPositions(pts, 2);
    // Shown, then fading, then shown again: the material's fade amount scales the opacity.
    timer_ += Time::deltaTime;
    if (timer_ > kGuideHold + kGuideFade) timer_ = 0;
    float fade = timer_ < kGuideHold ? 1.0f : 1.0f - (timer_ - kGuideHold) / kGuideFade;
    line_->material()->SetFloat(FadeId(), fade);
  }

 private:
  static int FadeId() {
    static const int id = Shader::PropertyToID("_FadeAmount");
    return id;
  }
  LineRenderer* line_ = nullptr;
  float timer_ = 0;
};

// Fires the dust burst on a random planet's rim now and then, and the shot on Fire1 or a tap.
class EffectsDirector : public Component {
 public:
  std::vector<Handle<CircleCollider2D>> planets;
  Handle<ParticleSystem> dust, shot;
  Handle<Transform> cat;
  Handle<AudioSource> shootSound;

  Handle<SpriteRenderer> breaking;  // the planet that explodes

  void Start() override {
    StartCoroutine(DustLoop());
    StartCoroutine(Break());
  }
  void Update() override {
    bool fire = Input::GetAxisRaw("Fire1") > 0 && lastFire_ == 0;
    lastFire_ = Input::GetAxisRaw("Fire1");
    if (!(fire || Input::GetMouseButtonDown(0)) || !shot || !cat) return;
    shot->transform().set_position(cat->position());
    shot->Play();
    if (shootSound) {
      shootSound->set_pitch(Random::Range(0.95f, 1.05f));
      shootSound->Play();
    }
  }

 private:
  Routine DustLoop() {
    while (true) {
      if (dust && !planets.empty()) {
        auto& p = planets[static_cast<size_t>(Random::Range(0, static_cast<int>(planets.size())))];
        if (p) {
          float a = Random::Range(0.0f, 2 * kPi);
          Vector2 rim = p->worldCenter() + Vector2{std::cos(a), std::sin(a)} * p->worldRadius();
          dust->transform().set_position(rim);
          dust->Play();
        }
      }
      co_await WaitForSeconds{kDustEvery};
    }
  }
  // Hides the planet, puts a breakable copy in its place, shatters it and pushes the pieces out.
  Routine Break() {
    co_await WaitForSeconds{kBreakAfter};
    if (!breaking) co_return;
    Vector3 center = breaking->transform().position();
    auto* copy = GameObject::Create("Breakable planet");
    copy->transform().set_position(center);
    copy->transform().set_localScale(breaking->transform().localScale());
    auto* sr = copy->AddComponent<SpriteRenderer>();
    sr->sprite = breaking->sprite;
    sr->sortingOrder = breaking->sortingOrder;
    copy->AddComponent<Rigidbody2D>()->set_gravityScale(0);
    auto* fracture = copy->AddComponent<SpriteFracture>();
    breaking->set_enabled(false);
    if (shot) {
      shot->transform().set_position(center);
      shot->Play();
    }
    if (!fracture->TryFracture()) co_return;
    co_await WaitForFixedUpdate{};
    for (auto& piece : fracture->pieces())
      if (piece && piece.get() != copy) piece->SetActive(true);
    for (Collider2D* c : Physics2D::OverlapCircleAll(center, kBreakRadius)) {
      Rigidbody2D* rb = c->attachedRigidbody();
      if (!rb) continue;
      Vector2 dir = (rb->position() - Vector2(center)).normalized();
      rb->AddForce(dir * kBreakPush, ForceMode2D::Impulse);
      rb->set_angularVelocity(Random::Range(-90.0f, 90.0f));
    }
  }
  float lastFire_ = 0;
};

Gradient GuideGradient(Color head, Color tail) {
  Gradient g;
  g.SetKeys({{head, 0}, {tail, 1}}, {{1, 0}, {0.9f, 0.6f}, {0, 1}});
  return g;
}

}  // namespace

void BuildDemoWorld() {
  LayerMask::SetLayerName(kPlanetsLayer, "Planets");

  // Camera: 5 units across.
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0.3f, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = kFieldWidth * 0.5f / cam->aspect();
  cam->backgroundColor = Color::FromBytes(10, 12, 34);
  Rect view = cam->viewRect();

  // Backdrop: the picture, a violet glow rising from the bottom (per-vertex colours), two fields.
  auto* bg = GameObject::Create("Background");
  bg->transform().set_position({0, 0.3f, 5});
  auto* bgSprite = bg->AddComponent<SpriteRenderer>();
  bgSprite->sprite = SpriteOfSize("sprites/background.png", view.width);
  float bgScale = view.height / std::max(bgSprite->bounds().size().y, 1e-3f);
  if (bgScale > 1) bg->transform().set_localScale({bgScale, bgScale, 1});
  bgSprite->sortingOrder = -100;
  auto* haze = GameObject::Create("Haze");
  haze->transform().set_position({0, view.yMin() + view.height * 0.25f, 4});
  auto* hazeMesh = haze->AddComponent<GeometryRenderer>();
  hazeMesh->SetVerticalGradientQuad({view.width, view.height * 0.5f}, Color{0.45f, 0.2f, 0.7f, 0.45f},
                                    Color{0.45f, 0.2f, 0.7f, 0});
  hazeMesh->sortingOrder = -90;
  FieldParticles("Stars", "sprites/star.png", {view.width, view.height}, 14, {0.06f, 0.16f}, Color::white(), -80)
      ->transform().set_position({0, 0.3f, 3});
  auto* glow = FieldParticles("Glow", "sprites/glow.png", {view.width, view.height}, 1.2f, {0.8f, 1.6f},
                     Color{0.5f, 0.6f, 1.0f, 0.35f}, -85);
  glow->additive = true;
  glow->transform().set_position({0, 0.3f, 3});

  // Planets of the five sizes.
  struct PlanetDef { const char* name; const char* sprite; float scale; Vector2 pos; };
  const PlanetDef defs[] = {
      {"Planet_1", "sprites/planet_1.png", 1.0f, {-1.05f, -2.6f}},
      {"Planet_2", "sprites/planet_2.png", 0.9f, {1.25f, -0.85f}},
      {"Planet_3", "sprites/planet_3.png", 0.8f, {-1.1f, 0.95f}},
      {"Planet_4", "sprites/planet_4.png", 0.6f, {1.1f, 2.35f}},
      {"Planet_5", "sprites/planet_5.png", 0.5f, {-0.55f, 3.45f}},
  };
  auto* director = GameObject::Create("Effects")->AddComponent<EffectsDirector>();
  Transform* first = nullptr;
  for (const PlanetDef& d : defs) {
    auto* go = GameObject::Create(d.name);
    go->layer = kPlanetsLayer;
    go->transform().set_position(d.pos);
    go->transform().set_localScale({d.scale, d.scale, 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOfSize(d.sprite, 2 * kPlanetRadius);
    sr->sortingOrder = 5;
    auto* col = go->AddComponent<CircleCollider2D>();
    col->set_radius(kPlanetRadius);
    director->planets.push_back(col);
    if (!first) first = &go->transform();
    director->breaking = sr;  // the last one, the smallest
  }

  // A fish coin floating between planets.
  auto* coin = GameObject::Create("Coin");
  coin->tag = "Bonus";
  coin->transform().set_position({0.55f, 0.6f});
  coin->AddComponent<SpriteRenderer>()->sprite = SpriteOfSize("sprites/fish_coin.png", 0.4f);

  // The cat circling the largest planet, with its aim guide.
  auto* cat = GameObject::Create("Cat");
  Vector3 c = first->position();
  cat->transform().set_position({c.x, c.y + kPlanetRadius + kCatLift + kCatSize * 0.25f, 0});
  auto* catSprite = cat->AddComponent<SpriteRenderer>();
  catSprite->sprite = SpriteOfSize("sprites/cat_ginger.png", kCatSize);
  catSprite->sortingOrder = 10;
  cat->AddComponent<Orbiter>()->center = first;
  auto* line = cat->AddComponent<LineRenderer>();
  line->startWidth = kGuideWidth;
  line->endWidth = kGuideWidth * 0.4f;
  line->sortingOrder = 8;
  auto* guide = cat->AddComponent<AimGuide>();
  guide->mask = LayerMask::GetMask({"Planets"});
  guide->target = GuideGradient(Color::FromBytes(255, 214, 90), Color::FromBytes(255, 120, 60));
  guide->noTarget = GuideGradient(Color::white(), Color::FromBytes(150, 170, 255));

  // Effects and the shoot sound.
  director->dust = BurstParticles("Land dust", "sprites/particle_dot.png", 18, 1.0f, 0.2f, Color::FromBytes(255, 230, 190));
  director->shot = BurstParticles("Shot burst", "sprites/particle_spark.png", 24, 2.2f, 0.2f, Color::FromBytes(255, 200, 120));
  director->cat = &cat->transform();
  auto* sound = GameObject::Create("shootSound")->AddComponent<AudioSource>();
  sound->set_clip(AudioClip::Load("audio/shoot.ogg"));
  sound->set_volume(0.5f);
  director->shootSound = sound;
}

}  // namespace game
