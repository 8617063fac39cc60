#include "game/scenes/test_scene.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"

namespace game {
namespace {

using namespace engine;

class OrbitingDot : public Component {
 public:
  float radius = 150;
  float speed = 90;  // degrees per second
  SDL_Color color{255, 190, 80, 255};

  void Start() override { StartCoroutine(Pulse()); }
  void Update() override { transform().RotateAround({270, 480, 0}, Vector3::forward(), speed * Time::deltaTime); }

  float size = 18;

 private:
  Routine Pulse() {
    while (true) {
      size = 26;
      co_await WaitForSeconds{0.25f};
      size = 18;
      co_await WaitForSeconds{0.75f};
    }
  }
};

void FillCircle(SDL_Renderer* r, float cx, float cy, float rad, SDL_Color c) {
  constexpr int kSegments = 32;
  SDL_Vertex v[kSegments + 2];
  v[0] = {{cx, cy}, c, {0, 0}};
  for (int i = 0; i <= kSegments; ++i) {
    float a = 2 * kPi * i / kSegments;
    v[i + 1] = {{cx + rad * std::cos(a), cy + rad * std::sin(a)}, c, {0, 0}};
  }
  int idx[kSegments * 3];
  for (int i = 0; i < kSegments; ++i) {
    idx[i * 3] = 0;
    idx[i * 3 + 1] = i + 1;
    idx[i * 3 + 2] = i + 2;
  }
  SDL_RenderGeometry(r, nullptr, v, kSegments + 2, idx, kSegments * 3);
}

bool hookInstalled = false;

void DrawTestScene() {
  SDL_Renderer* r = Window::renderer();
  if (!r) return;
  auto dots = FindObjectsOfType<OrbitingDot>();
  if (dots.empty()) return;
  SDL_SetRenderDrawColor(r, 14, 16, 40, 255);
  SDL_RenderClear(r);
  float sx = Window::width() / 540.0f, sy = Window::height() / 960.0f;
  FillCircle(r, 270 * sx, 480 * sy, 70 * sx, SDL_Color{90, 120, 220, 255});
  for (auto* d : dots) {
    Vector3 p = d->transform().position();
    FillCircle(r, p.x * sx, p.y * sy, d->size * sx, d->color);
  }
}

}  // namespace

void BuildTestScene() {
  if (!hookInstalled) {
    hookInstalled = true;
    Loop::hooks().draw.push_back(DrawTestScene);
  }
  auto* a = GameObject::Create("Dot A")->AddComponent<OrbitingDot>();
  a->transform().set_position({270, 330, 0});
  auto* b = GameObject::Create("Dot B")->AddComponent<OrbitingDot>();
  b->transform().set_position({270, 720, 0});
  b->speed = -60;
  b->color = SDL_Color{120, 230, 160, 255};
}

}  // namespace game
