// ParticleSystem: pooled sprite particles for one-shot bursts (landing dust, a shot's flash)
// and continuous fields (background glow and stars). Particles live in a pool sized by
// `main.maxParticles` when the system first plays; nothing is allocated after that. The object's
// scale scales everything the system emits: sizes, spawn area and speeds (a burst at scale 1 is
// twice the size of one at 0.5). Particles advance with game time in the system's Update.
// Switching the object off clears the particles; with playOnAwake it plays again when switched
// back on (at its next Update, so set-up code after AddComponent takes effect first).
//   auto* ps = go->AddComponent<ParticleSystem>();
//   ps->main.loop = false;  ps->main.duration = 0.5f;  ps->emission.rateOverTime = 0;
//   ps->emission.bursts.push_back({0.0f, 20});
//   ps->texture = Texture::Load("sprites/particle_dot.png");
//   ps->Play();
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

// A value picked uniformly between min and max each time it is used.
struct MinMax {
  float min = 0, max = 0;
  constexpr MinMax() = default;
  constexpr MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant
  constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleSpace { Local, World };
enum class ParticleShapeKind { Point, Circle, Box };

struct ParticleMain {
  float duration = 5.0f;          // seconds of one emission cycle
  bool loop = true;               // start a new cycle after each
  bool prewarm = false;           // a looping system starts as if it had run one cycle
  bool playOnAwake = true;        // play on the first frame each time the system is switched on
  MinMax startLifetime{5.0f};     // seconds
  MinMax startSpeed{5.0f};        // units/s, along the shape's emit direction
  MinMax startSize{1.0f};         // world units (diameter)
  MinMax startRotation{0.0f};     // degrees
  MinMax angularVelocity{0.0f};   // degrees/s
  Color startColor = Color::white();
  float gravityModifier = 0.0f;   // x 9.81 units/s^2 downwards
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  bool useUnscaledTime = false;
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

struct ParticleEmission {
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
};

struct ParticleShape {
  ParticleShapeKind kind = ParticleShapeKind::Circle;
  float radius = 1.0f;          // circle: spawn within radius (x radiusThickness from the rim)
  float radiusThickness = 1.0f; // 0: on the rim only, 1: anywhere inside
  Vector2 boxSize{1, 1};        // box: spawn area; particles head up
  bool randomDirection = false; // ignore the shape's direction
};

struct ParticleColorOverLifetime {
  bool enabled = false;
  Gradient color;  // multiplies startColor over the particle's life (0 born .. 1 dead)
};

struct ParticleSizeOverLifetime {
  bool enabled = false;
  float start = 1.0f, end = 0.0f;  // size multiplier at birth and at death, linear in between
};

class ParticleSystem : public WorldRenderer {
 public:
  ParticleMain main;
  ParticleEmission emission;
  ParticleShape shape;
  ParticleColorOverLifetime colorOverLifetime;
  ParticleSizeOverLifetime sizeOverLifetime;
  std::shared_ptr<Texture> texture;  // null: the white texture
  bool additive = false;             // add light instead of blending

  // Starts (or restarts) emitting from the start of a cycle; live particles stay.
  void Play();
  // Stops emitting; live particles run out (or vanish with `clear`).
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear();
  // Emits `count` particles now.
  void Emit(int count);
  // Advances by `seconds` (Update does this every frame).
  void Simulate(float seconds);

  // Emitting, or particles still alive after emitting ended.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Particles the pool holds without growing.
  int poolCapacity() const { return static_cast<int>(particles_.capacity()); }
  // World-space box around the live particles (zero size at the object when there are none).
  Bounds bounds() const;

  void Draw(const DrawContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Particle {
    Vector2 pos, vel;  // local space: unscaled emitter units; world space: world units
    float age, lifetime;
    float size;        // unscaled (local) or world (world space)
    float rotation, spin;
    Color color;
  };
  void EnsurePool();
  void EmitOne();
  float Rand01();
  float Pick(MinMax m) { return m.min + (m.max - m.min) * Rand01(); }
  float ScaleFactor() const;

  std::vector<Particle> particles_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  float time_ = 0;
  float emitCarry_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool autoPlayPending_ = false;  // switched on with playOnAwake; plays at the next Update
  uint32_t rng_ = 0;
};

}  // namespace engine
