/*
 * Puts a planet at the origin and sends two dots around it. BuildTestScene makes the objects,
 * AddDot gives each dot its sprite and an OrbitingDot, and that component turns its object in
 * Update while a routine begun in Start changes its scale.
 */
#include "game/scenes/test_scene.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace game {
namespace {

using namespace engine;

// The view: 100 pixels per world unit on the 540 x 960 window.
constexpr float kCameraHalfHeight = 4.8f;
constexpr float kPlanetDiameter = 1.4f;  // world units
constexpr float kDotDiameter = 0.5f;
constexpr float kPulseScale = 1.45f;     // dot size while pulsing

// A sprite of a file scaled to `worldSize` units across, or a white square of that size.
std::shared_ptr<Sprite> SpriteOfSize(const std::string& path, float worldSize) {
  // Pixels per unit is the width divided by the wanted size: a 128 px wide image at 0.5 units gets
  // 256, and the height follows the image's proportions. If the load gives nothing, the white
  // pixel below takes over, where 1 / 0.5 = 2 pixels per unit stretches one pixel over half a
  // unit.
  if (auto tex = Texture::Load(path)) return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())},
                                                            {0.5f, 0.5f}, tex->width() / worldSize);
  return Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / worldSize);
}

class OrbitingDot : public Component {
 public:
  float speed = 90;  // degrees per second

  void Start() override { StartCoroutine(Pulse()); }
  // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per second
  // is 1.5 degrees in a 1/60 s frame.
  void Update() override { transform().RotateAround(Vector3::zero(), Vector3::forward(), speed * Time::deltaTime); }

 private:
  Routine Pulse() {
    while (true) {
      transform().set_localScale({kPulseScale, kPulseScale, 1});
      co_await WaitForSeconds{0.25f};
      transform().set_localScale({1, 1, 1});
      co_await WaitForSeconds{0.75f};
    }
  }
};

void AddDot(const char* name, Vector2 start, float speed, Color color) {
  auto* go = GameObject::Create(name);
  go->transform().set_position(start);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = SpriteOfSize("sprites/particle_dot.png", kDotDiameter);
  sr->color = color;
  sr->sortingOrder = 1;
  go->AddComponent<OrbitingDot>()->speed = speed;
}

}  // namespace

void BuildTestScene() {
  auto* camera = GameObject::Create("Main Camera");
  camera->tag = kMainCameraTag;
  camera->transform().set_position({0, 0, -10});
  auto* cam = camera->AddComponent<Camera>();
  cam->orthographicSize = kCameraHalfHeight;
  cam->backgroundColor = Color::FromBytes(14, 16, 40);

  auto* planet = GameObject::Create("Planet");
  auto* sr = planet->AddComponent<SpriteRenderer>();
  sr->sprite = SpriteOfSize("sprites/planet_2.png", kPlanetDiameter);

  // Opposite signs make the dots circle in opposite directions, A once in 360 / 90 = 4 s and B
  // once in 6 s. Radii of 1.5 and 2.4 keep them apart even at pulse size, when a dot reaches 0.36
  // from its centre.
  AddDot("Dot A", {0, 1.5f}, 90, Color::FromBytes(255, 190, 80));
  AddDot("Dot B", {0, -2.4f}, -60, Color::FromBytes(120, 230, 160));
}

}  // namespace game
