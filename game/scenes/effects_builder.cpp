/*
 * Creates the scene's effect objects in code and returns the component the caller has to wire up.
 * FieldParticles and BurstParticles each configure one particle system, and
 * BuildBackgroundParticles calls them with its own textures, then adjusts the returned fields
 * before storing them. Particle textures fall back to white when a file is missing, while missing
 * jet frames are skipped.
 */
#include "game/scenes/effects_builder.h"

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/gameplay/level_chunk_data.h"

namespace game {

using namespace engine;

namespace {

// Keeps a particle system from being left without a texture: a missing file shows as plain white
// particles.
std::shared_ptr<Texture> TextureOr(const std::string& path) {
  auto t = Texture::Load(path);
  return t ? t : Texture::White();
}

// The decorations fill a chunk and the field beside it; behind the planets (order 5).
constexpr Vector2 kDecorationArea{kFieldHalfWidth * 2 + 0.6f, kChunkHeight};
constexpr int kJetFrames = 6;
// jet_K.png: 64 x 128 px, the nozzle at (32, 6) from the top.
constexpr float kJetWidthPx = 64, kJetHeightPx = 128, kJetNozzleFromTopPx = 6;

}  // namespace

ParticleSystem* FieldParticles(const char* name, const std::string& texture, Vector2 area, float rate, MinMax size,
                               Color color, int sortingOrder) {
  auto* go = GameObject::Create(name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->texture = TextureOr(texture);
  ps->main.loop = true;
  ps->main.prewarm = true;
  ps->main.duration = 6;
  ps->main.startLifetime = {4, 7};
  ps->main.startSpeed = {0.02f, 0.12f};
  ps->main.startSize = size;
  ps->main.startColor = color;
  // A generous default for any area and rate; callers that know their numbers lower it on the
  // returned system.
  ps->main.maxParticles = 400;
  ps->shape.kind = ParticleShapeKind::Box;
  ps->shape.boxSize = area;
  ps->shape.randomDirection = true;
  ps->emission.rateOverTime = rate;
  ps->colorOverLifetime.enabled = true;
  // Alpha keys are value then time: a particle living 5 s fades in for 1.5 s, stays full until 3.5
  // s and is gone at 5 s, so none pops in or out. The colour keys stay white, so only the alpha
  // changes.
  ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{0, 0}, {1, 0.3f}, {1, 0.7f}, {0, 1}});
  ps->sortingOrder = sortingOrder;
  return ps;
}

ParticleSystem* BurstParticles(const char* name, const std::string& texture, int count, float speed, float size,
                               Color color) {
  auto* go = GameObject::Create(name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->texture = TextureOr(texture);
  ps->main.playOnAwake = false;
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = {0.35f, 0.7f};
  ps->main.startSpeed = {speed * 0.4f, speed};
  ps->main.startSize = {size * 0.5f, size};
  ps->main.startColor = color;
  // Room for three bursts at once, so a replay within the 0.7 s lifetime still gets its particles:
  // 18 landing specks give a cap of 54.
  ps->main.maxParticles = count * 3;
  ps->shape.kind = ParticleShapeKind::Circle;
  ps->shape.radius = 0.05f;
  // With no steady rate, the burst at time 0 is the only source of particles.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, count});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1;
  ps->sizeOverLifetime.end = 0.2f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {0, 1}});
  ps->additive = true;
  ps->sortingOrder = 20;
  return ps;
}

BackgroundParticles* BuildBackgroundParticles() {
  auto* effects = GameObject::Create("BackgroundParticles")->AddComponent<BackgroundParticles>();
  // Rates are per chunk: a few big soft glows, a dusting of motes, twinkling stars.
  auto* glow = FieldParticles("big_glow_particle", "sprites/glow.png", kDecorationArea, 0.5f, {1.0f, 2.0f},
                              Color{0.5f, 0.6f, 1.0f, 0.28f}, -85);
  // Replaces the cap of 400. At 0.5 particles per second living at most 7 s, about 4 glows are
  // alive, so 8 is enough; the motes reach about 21 and the stars 28, below their 40.
  glow->main.maxParticles = 8;
  glow->additive = true;
  auto* motes = FieldParticles("small_particle", "sprites/particle_dot.png", kDecorationArea, 3, {0.04f, 0.09f},
                               Color{0.8f, 0.8f, 1.0f, 0.6f}, -82);
  motes->main.maxParticles = 40;
  // The sorting orders -85, -82 and -80 put glow behind motes behind stars, all in front of the
  // rink at -95.
  auto* stars = FieldParticles("small_stars_particle", "sprites/star.png", kDecorationArea, 4, {0.06f, 0.15f},
                               Color::white(), -80);
  stars->main.maxParticles = 40;
  // The three fields are stored as whole objects, to serve as templates, and the bursts below as
  // particle systems to play.
  effects->big_glow_particle = &glow->gameObject();
  effects->small_particle = &motes->gameObject();
  effects->small_stars_particle = &stars->gameObject();
  effects->land_particle = BurstParticles("land_particle", "sprites/particle_dot.png", 18, 1.0f, 0.2f,
                                          Color::FromBytes(255, 230, 190));
  effects->shoot_particle = BurstParticles("shoot_particle", "sprites/particle_spark.png", 24, 2.2f, 0.25f,
                                           Color::FromBytes(255, 200, 120));
  effects->bonus_particle = BurstParticles("bonus_particle", "sprites/particle_star.png", 16, 1.4f, 0.18f,
                                           Color::FromBytes(255, 240, 140));
  return effects;
}

// The camera must exist first, which is why BuildGameScene makes it before the sounds.
SoundManager* BuildSoundManager(Camera* camera) {
  auto* sounds = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
  sounds->cam = camera;
  sounds->hit_sound_audioclip = AudioClip::Load("audio/hit.ogg");
  sounds->point_sound_audioclip = AudioClip::Load("audio/point.ogg");
  sounds->shoot_sound_audioclip = AudioClip::Load("audio/shoot.ogg");
  sounds->arrive_sound_audioclip = AudioClip::Load("audio/arrive.ogg");
  sounds->explosion_sound_audioclip = AudioClip::Load("audio/explosion.ogg");
  return sounds;
}

SimpleSpritePlayer* BuildJetFlame(const char* name, Transform* parent, Vector3 localPosition, float width) {
  auto* go = GameObject::Create(name, parent);
  go->transform().set_localPosition(localPosition);
  auto* sr = go->AddComponent<SpriteRenderer>();
  // In front of the planets (5) and behind the bursts (20).
  sr->sortingOrder = 9;
  auto* flame = go->AddComponent<SimpleSpritePlayer>();
  flame->spriteRenderer = sr;
  // The nozzle is measured from the top of the image but the pivot from the bottom: 1 - 6 / 128 =
  // 0.953. With the pivot there, localPosition places the nozzle and the flame hangs below it.
  const Vector2 nozzle{0.5f, 1.0f - kJetNozzleFromTopPx / kJetHeightPx};
  // A frame that fails to load is left out, so the list can be shorter than six or empty. Pixels
  // per unit follow from the width: 64 / 0.16 = 400, which makes the frame 0.32 units tall.
  for (int i = 0; i < kJetFrames; ++i)
    if (auto tex = Texture::Load("sprites/jet_" + std::to_string(i) + ".png"))
      flame->frames.push_back(Sprite::Create(tex, {0, 0, kJetWidthPx, kJetHeightPx}, nozzle, kJetWidthPx / width));
  // Shows the first frame until the flip-book plays; without frames the sprite stays unset.
  if (!flame->frames.empty()) sr->sprite = flame->frames[0];
  return flame;
}

}  // namespace game
