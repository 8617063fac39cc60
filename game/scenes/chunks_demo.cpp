/*
 * Stacks one randomly picked chunk of each tier into a column and lets the camera climb past it.
 * BuildChunksDemo sets up the camera, effects and sounds first, then places the chunks and
 * collects their planets and coins for EffectsShow. That component later picks from those lists to
 * fire bursts and sounds on a steady beat, and steps the flames of the cat at the start.
 */
#include "game/scenes/chunks_demo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/scenes/effects_builder.h"
#include "game/scenes/level_chunks_builder.h"

namespace game {
namespace {

using namespace engine;

// The view: 16 units tall; the camera climbs from the start to the top chunk at this speed.
constexpr float kViewHalfHeight = 8.0f;
constexpr float kFirstChunkY = 2.5f;
// The speed is the 40 units from 6 to 46 spread over 12 s, about 3.33 units/s; changing either end
// means changing the 40 too. With a half height of 8 the view runs from -2 to 14 at first and from
// 38 to 54 at the end.
constexpr float kClimbFrom = 6.0f, kClimbTo = 46.0f, kClimbSpeed = 40.0f / 12.0f;  // units/s

class Climb : public Component {
 public:
  void Update() override {
    Vector3 p = transform().position();
    // The minimum stops the camera exactly at kClimbTo, however long the last frame was.
    p.y = std::min(kClimbTo, p.y + kClimbSpeed * Time::deltaTime);
    transform().set_position(p);
  }
};

// Fires the one-shot bursts now and then on what is in view (dust on a planet's top, a sparkle
// on a coin, the shot at the start) and steps the start cat's jet flames.
class EffectsShow : public Component {
 public:
  Handle<BackgroundParticles> effects;
  Handle<SoundManager> sounds;
  std::vector<Handle<Transform>> planets, coins;
  Handle<SimpleSpritePlayer> flames[2];
  void Start() override {
    for (auto& f : flames)
      if (f) f->Play();
  }
  void Update() override {
    // Stepped ahead of the early return below, so the flames move every frame and not just on a
    // beat.
    for (auto& f : flames)
      if (f) f->OnUpdate();
    timer_ += Time::deltaTime;
    if (timer_ < kEvery || !effects) return;
    timer_ = 0;
    ++beat_;
    if (!planets.empty() && effects->land_particle) {
      // The upper bound has to be exclusive, since the size itself is not a valid index.
      auto& p = planets[static_cast<size_t>(Random::Range(0, static_cast<int>(planets.size())))];
      if (p) {
        // Moves up from the centre by the unscaled radius of 0.6 times the scale: a planet at
        // scale 0.5 gets its dust 0.3 units up.
        effects->land_particle->transform().set_position(p->position() + Vector3{0, 0.6f * p->localScale().y, 0});
        effects->land_particle->Play();
      }
    }
    if (!coins.empty() && effects->bonus_particle) {
      auto& c = coins[static_cast<size_t>(Random::Range(0, static_cast<int>(coins.size())))];
      if (c) {
        effects->bonus_particle->transform().set_position(c->position());
        effects->bonus_particle->Play();
        if (sounds) sounds->PlayPointSound();
      }
    }
    // Every third beat, so roughly every 1.2 s.
    if (beat_ % 3 == 0 && effects->shoot_particle) {
      effects->shoot_particle->transform().set_position({0, 0.25f, 0});
      effects->shoot_particle->transform().set_localScale({0.5f, 0.5f, 0.5f});
      effects->shoot_particle->Play();
      if (sounds) sounds->PlayShoot();
    }
  }

 private:
  static constexpr float kEvery = 0.4f;
  float timer_ = 0;
  int beat_ = 0;
};

void FieldEdge(float x, float top) {
  auto* go = GameObject::Create("Field edge");
  auto* line = go->AddComponent<LineRenderer>();
  Color c{0.6f, 0.7f, 1.0f, 0.35f};
  // Colour and alpha have separate keys, so the 0.35 alpha is passed again in the second list;
  // equal keys at both ends keep the line even.
  line->colorGradient.SetKeys({{c, 0}, {c, 1}}, {{c.a, 0}, {c.a, 1}});
  line->startWidth = line->endWidth = 0.04f;
  Vector3 pts[2] = {{x, -2, 0}, {x, top, 0}};
  line->SetPositions(pts, 2);
  line->sortingOrder = 1;
}

}  // namespace

void BuildChunksDemo() {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, kClimbFrom, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = kViewHalfHeight;
  cam->backgroundColor = Color::FromBytes(10, 12, 34);
  camGo->AddComponent<Climb>();

  BackgroundParticles* effects = BuildBackgroundParticles();
  effects->OnStart();
  auto* show = GameObject::Create("Effects show")->AddComponent<EffectsShow>();
  show->effects = effects;
  show->sounds = BuildSoundManager(cam);

  LevelChunkArrays tiers = BuildLevelChunks();
  float y = kFirstChunkY;
  for (size_t t = 0; t < tiers.size(); ++t, y += kChunkHeight) {
    // An empty tier is skipped, but y still rises in the loop header, so its place stays open and
    // the tiers above keep their heights.
    if (tiers[t].empty()) continue;
    LevelChunk* chunk = tiers[t][static_cast<size_t>(Random::Range(0, static_cast<int>(tiers[t].size())))].get();
    // The chunk is switched on and moved before the spawn calls, so these find it active and in
    // place. The third tier, for example, stands at 2.5 + 2 * 10 = 22.5.
    chunk->gameObject().SetActive(true);
    chunk->transform().set_position({0, y, 0});
    chunk->OnSpawnChunk();
    effects->OnSpawnLevelChunk(chunk);
    // Looks at direct children only; a planet or coin nested deeper would get no bursts.
    for (Transform* child : chunk->transform().children()) {
      if (child->gameObject().GetComponent<Planet>()) show->planets.emplace_back(child);
      if (child->gameObject().CompareTag("Bonus")) show->coins.emplace_back(child);
    }
    char at[16];
    std::snprintf(at, sizeof at, "%.1f", y);
    Debug::Log("[ChunksDemo] Tier " + std::to_string(t + 1) + ": " + chunk->gameObject().name() + " at y = " + at);
  }
  // The loop leaves y one chunk height above the last tier, 52.5 for five tiers, which is where
  // the edges end.
  FieldEdge(-kFieldHalfWidth, y);
  FieldEdge(kFieldHalfWidth, y);

  // The start: the hero rises from the origin to the first chunk's lowest planet.
  auto* start = GameObject::Create("Start");
  auto* sr = start->AddComponent<SpriteRenderer>();
  // Pixels per unit: 128 / 0.5 = 256, so a picture 128 pixels wide is drawn 0.5 units across.
  sr->sprite = Sprite::Load("sprites/cat_ginger.png", 128.0f / 0.5f);
  sr->sortingOrder = 10;
  // Parented to the cat with mirrored x offsets, one flame on each side and below its centre.
  show->flames[0] = BuildJetFlame("fire_left", &start->transform(), {-0.08f, -0.2f, 0});
  show->flames[1] = BuildJetFlame("fire_right", &start->transform(), {0.08f, -0.2f, 0});
}

}  // namespace game
