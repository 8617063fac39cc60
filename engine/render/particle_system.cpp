/*
 * Simulates pooled particles and draws them as textured squares. Play starts a cycle; from then on
 * Update feeds the frame time to Simulate, which ages and moves live particles before it emits new
 * ones from bursts and the steady rate through EmitOne. Draw and bounds only read the result and
 * derive the current size from each particle's age. After emission ends, playing_ stays set until
 * the pool is found empty.
 */
#include "engine/render/draw_list.h"
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Prewarm steps per second of simulated cycle.
constexpr float kPrewarmStep = 1.0f / 30.0f;
// Hard cap of one system's pool.
constexpr int kMaxPool = 100000;

// Steps a counter shared by all systems, so they do not all start from one seed. The low bit is
// forced on because a xorshift state of zero would stay zero for good.
uint32_t NextSeed() {
  static uint32_t counter = 0x9E3779B9u;
  counter = counter * 1664525u + 1013904223u;
  return counter | 1u;
}

}  // namespace

// Until this runs rng_ is 0, and Rand01 would return 0 on every call.
void ParticleSystem::Awake() { rng_ = NextSeed(); }

void ParticleSystem::OnEnable() {
  WorldRenderer::OnEnable();
  autoPlayPending_ = main.playOnAwake;
}

void ParticleSystem::OnDisable() {
  WorldRenderer::OnDisable();
  Clear();
  playing_ = emitting_ = false;
  autoPlayPending_ = false;
}

float ParticleSystem::Rand01() {
  // xorshift32: the particles' own random source, so effects never shift the game's draws.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies between 0 and just under 1 and cannot
  // round up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// One factor serves both axes, so particles stay square under uneven scale. A mirrored object
// still gets a positive size: scale (-2, 1) gives 2.
float ParticleSystem::ScaleFactor() const {
  Vector3 s = transform().lossyScale();
  return std::max(std::fabs(s.x), std::fabs(s.y));
}

// Reserves room for every particle plus the 4 vertices and 6 indices each may need in Draw.
// Reserving never shrinks, and EmitOne checks the capacity rather than maxParticles, so a lower
// maxParticles has no effect on a pool that is already larger.
void ParticleSystem::EnsurePool() {
  size_t cap = static_cast<size_t>(std::clamp(main.maxParticles, 1, kMaxPool));
  if (particles_.capacity() < cap) particles_.reserve(cap);
  if (verts_.capacity() < cap * 4) verts_.reserve(cap * 4);
  if (indices_.capacity() < cap * 6) indices_.reserve(cap * 6);
}

void ParticleSystem::Play() {
  autoPlayPending_ = false;
  EnsurePool();
  // Must come before the prewarm loop: Simulate returns at once unless playing_ is set, and emits
  // only while emitting_ is.
  playing_ = emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  // Bursts at time 0 fire at once.
  for (auto& b : emission.bursts)
    if (b.time <= 0) Emit(b.count);
  if (main.prewarm && main.loop) {
    // A 5 second cycle takes about 150 steps. Small steps spread the births over the cycle, where
    // one big step would give all the steady particles the same age.
    for (float t = 0; t < main.duration; t += kPrewarmStep) Simulate(kPrewarmStep);
  }
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  // With nothing left alive the system ends here instead of at the next Simulate.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  EnsurePool();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (particles_.size() >= particles_.capacity()) return;  // the pool is full: never grow
  Particle p;
  Vector2 pos, dir{0, 1};
  float angle = Rand01() * 2 * kPi;
  Vector2 radial{std::cos(angle), std::sin(angle)};
  switch (shape.kind) {
    case ParticleShapeKind::Point: dir = radial; break;
    case ParticleShapeKind::Circle: {
      float inner = 1.0f - Mathf::Clamp01(shape.radiusThickness);
      // The square root spreads particles evenly by area; without it they would crowd the centre.
      // With thickness 1 a draw of 0.25 lands at half the radius, which encloses a quarter of the
      // disc. With thickness 0, inner is 1 and the result is always the rim.
      float r = shape.radius * std::sqrt(inner * inner + (1 - inner * inner) * Rand01());
      pos = radial * r;
      dir = radial;
      break;
    }
    case ParticleShapeKind::Box:
      pos = {(Rand01() - 0.5f) * shape.boxSize.x, (Rand01() - 0.5f) * shape.boxSize.y};
      dir = {0, 1};
      break;
  }
  if (shape.randomDirection) dir = radial;
  float speed = Pick(main.startSpeed);
  p.pos = pos;
  p.vel = dir * speed;
  p.size = Pick(main.startSize);
  if (main.simulationSpace == ParticleSpace::World) {
    // Fixed in the world from birth: take the emitter's place, turn and scale now.
    float k = ScaleFactor();
    const Transform& t = transform();
    p.pos = t.TransformPoint(pos);
    p.vel = Vector2(t.TransformDirection(Vector3(dir))) * (speed * k);
    p.size *= k;
  }
  p.age = 0;
  // The floor keeps age / lifetime in Draw and bounds from dividing by zero.
  p.lifetime = std::max(Pick(main.startLifetime), 1e-3f);
  p.rotation = Pick(main.startRotation);
  p.spin = Pick(main.angularVelocity);
  p.color = main.startColor;
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  // The setting is read again here, so code that clears playOnAwake after enabling still prevents
  // the start.
  if (autoPlayPending_ && main.playOnAwake) Play();
  Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// New particles are emitted after the move loop, so they stay at their spawn point with age 0
// until the next step.
void ParticleSystem::Simulate(float dt) {
  if (dt <= 0 || !playing_) return;
  // Age and move; dead particles are replaced by the last one (order does not matter).
  float fall = main.gravityModifier * kGravity * dt;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, because the particle moved into this slot has not been stepped yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.vel.y -= fall;
    p.pos += p.vel * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (emitting_) {
    float before = time_;
    time_ += dt;
    // The window excludes its start and includes its end, so neighbouring steps do not fire a
    // burst twice. A burst at time 0 never falls inside it, which is why Play and the loop wrap
    // below fire those themselves.
    for (auto& b : emission.bursts)
      if (b.time > before && b.time <= time_) Emit(b.count);
    // Fractions of a particle carry over to the next step. At rate 10 and a step of 0.25 the sum
    // is 2.5: two are emitted and 0.5 stays, so the next step reaches 3.0 and emits three.
    emitCarry_ += emission.rateOverTime * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) EmitOne();
    if (time_ >= main.duration) {
      // A duration of 0 must not reach fmod, which would return NaN; such a system stops emitting
      // after one step.
      if (main.loop && main.duration > 0) {
        // With duration 5, a time of 5.1 wraps to 0.1, and bursts due from 0 to 0.1 of the new
        // cycle fire now, since the next step's window starts after 0.1.
        time_ = std::fmod(time_, main.duration);
        for (auto& b : emission.bursts)
          if (b.time <= time_) Emit(b.count);
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}


Bounds ParticleSystem::bounds() const {
  const Transform& t = transform();
  Vector3 origin = t.position();
  if (particles_.empty()) return {origin, {}};
  float k = ScaleFactor();
  bool local = main.simulationSpace == ParticleSpace::Local;
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Particle& p : particles_) {
    float lifeT = p.age / p.lifetime;
    float sizeMul = sizeOverLifetime.enabled ? Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, lifeT) : 1;
    Vector2 c = local ? Vector2(t.TransformPoint(p.pos)) : p.pos;
    // World particles took the emitter's scale at birth, so applying k to them again would count
    // it twice.
    float half = 0.5f * p.size * sizeMul * (local ? k : 1.0f);
    lo = {std::min(lo.x, c.x - half), std::min(lo.y, c.y - half)};
    hi = {std::max(hi.x, c.x + half), std::max(hi.y, c.y + half)};
  }
  Vector2 c = (lo + hi) * 0.5f;
  return {{c.x, c.y, origin.z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

void ParticleSystem::Draw(const DrawContext& ctx) {
  if (particles_.empty()) return;
  const Transform& t = transform();
  bool local = main.simulationSpace == ParticleSpace::Local;
  // Local particles: position through the object's matrix, size by its scale.
  const Affine2D& m = t.localToWorldMatrix();
  float k = local ? ScaleFactor() : 1.0f;
  const Texture* tex = texture ? texture.get() : Texture::White().get();
  SDL_Texture* st = tex->sdl();
  if (!st) return;
  SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(st, blend);
  verts_.clear();
  indices_.clear();
  for (const Particle& p : particles_) {
    float lifeT = p.age / p.lifetime;
    float sizeMul = sizeOverLifetime.enabled ? Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, lifeT) : 1;
    float half = 0.5f * p.size * sizeMul * k;
    // The size multiplier is not clamped and may reach zero or below, which leaves nothing to
    // draw.
    if (half <= 0) continue;
    Vector2 c = local ? m.Apply(p.pos) : p.pos;
    // 1.42 is just over the square root of 2, so the tested box holds the square's corners at any
    // rotation.
    if (!ctx.Visible(c, {half * 1.42f, half * 1.42f})) continue;
    Color col = p.color;
    if (colorOverLifetime.enabled) {
      Color g = colorOverLifetime.color.Evaluate(lifeT);
      col = {col.r * g.r, col.g * g.g, col.b * g.b, col.a * g.a};
    }
    SDL_Color sc = ToSdlColor(col);
    if (sc.a == 0) continue;
    SDL_FPoint center = ctx.ToPixels(c);
    float hp = half * ctx.pixelsPerUnit;
    if (p.rotation == 0) {
      // Upright particles are plain copies: on the software renderer far cheaper than triangles.
      SDL_SetTextureColorMod(st, sc.r, sc.g, sc.b);
      SDL_SetTextureAlphaMod(st, sc.a);
      SDL_FRect dst{center.x - hp, center.y - hp, 2 * hp, 2 * hp};
      DrawList::Copy(ctx.renderer, st, nullptr, &dst);
      continue;
    }
    // Turned particles go into one triangle batch drawn after the copies.
    float rad = p.rotation * kDeg2Rad;
    float cs = std::cos(rad) * hp, sn = std::sin(rad) * hp;
    // Corners (-1,-1) (1,-1) (1,1) (-1,1) turned counter-clockwise; screen y runs down.
    int base = static_cast<int>(verts_.size());
    // At 90 degrees cs is 0 and sn equals hp, so the bottom left corner moves to the bottom right
    // of the centre.
    verts_.push_back({{center.x - cs + sn, center.y + sn + cs}, sc, {0, 1}});
    verts_.push_back({{center.x + cs + sn, center.y - sn + cs}, sc, {1, 1}});
    verts_.push_back({{center.x + cs - sn, center.y - sn - cs}, sc, {1, 0}});
    verts_.push_back({{center.x - cs - sn, center.y + sn - cs}, sc, {0, 0}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Tint and blend mode stay on the texture, which others may share, so they go back to neutral
  // before anyone else draws with it.
  SDL_SetTextureColorMod(st, 255, 255, 255);
  SDL_SetTextureAlphaMod(st, 255);
  SDL_SetTextureBlendMode(st, SDL_BLENDMODE_BLEND);
  if (!indices_.empty())
    Renderer::DrawTriangles(ctx.renderer, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                            static_cast<int>(indices_.size()), blend);
}

}  // namespace engine
