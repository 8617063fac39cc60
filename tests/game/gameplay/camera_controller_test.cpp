#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/gameplay/camera_controller.h"
#include "gameplay_fixture.h"

using namespace engine;
using game::CameraController;

namespace {

// The camera with its controller, a rink of `w` x `h` world units, and a hero transform.
struct Rig {
  CameraController* cam;
  Transform* hero;
  SpriteRenderer* rink;
};

Rig MakeRig(float w, float h, CameraController::CameraFit fit = CameraController::CameraFit::vertical) {
  auto* heroGo = GameObject::Create("Player");
  auto* rinkGo = GameObject::Create("Rink");
  auto* rink = rinkGo->AddComponent<SpriteRenderer>();
  rink->sprite = Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
  rinkGo->transform().set_localScale({w, h, 1});
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0, -10});
  camGo->AddComponent<Camera>();
  auto* cam = camGo->AddComponent<CameraController>();
  cam->player = &heroGo->transform();
  cam->rink = rink;
  cam->CameraFitType = fit;
  return {cam, &heroGo->transform(), rink};
}

}  // namespace

TEST_F(GameplayTest, CameraFollowsTheHeroUpwardsOnlyAtXZeroAndPublishesItsView) {
  Rig rig = MakeRig(5, 8);
  rig.cam->offset = {0, 1, 0};
  Frames(1);
  struct Step {
    Vector2 hero;
    float cameraY;  // followed height; the camera sits at it plus the offset
  };
  const Step steps[] = {{{0, 2}, 2}, {{1.5f, 3}, 3}, {{0, 1}, 3}, {{-2, -5}, 3}, {{0, 3.5f}, 3.5f}};
  for (const Step& s : steps) {
    rig.hero->set_position(s.hero);
    Frames(1);
    Vector3 p = rig.cam->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0) << "hero at " << s.hero.x << ", " << s.hero.y;
    EXPECT_FLOAT_EQ(p.y, s.cameraY + 1) << "hero at " << s.hero.x << ", " << s.hero.y;
    EXPECT_FLOAT_EQ(p.z, -10);
  }
  // The view box: centred on the camera, the width of the rink (vertical fit), 100 deep.
  Camera* camera = rig.cam->GetComponent<Camera>();
  Bounds b = rig.cam->cameraBounds;
  EXPECT_FLOAT_EQ(b.center.y, 4.5f);
  EXPECT_NEAR(b.size().x, 5.0f, 1e-4f);
  EXPECT_NEAR(b.size().y, 2 * camera->orthographicSize, 1e-4f);
  EXPECT_FLOAT_EQ(b.size().z, 100);
}

TEST_F(GameplayTest, CameraSizeFitsTheRinkAndKeepsItsSizeForARinkOfNoSize) {
  // The window is 540 x 960 (aspect 0.5625).
  using Fit = CameraController::CameraFit;
  struct Case {
    Fit fit;
    float w, h, size;
  };
  const Case cases[] = {
      {Fit::vertical, 5, 5, 5 * 960.0f / 540 * 0.5f},
      {Fit::horizontal, 5, 5, 2.5f},
      {Fit::area, 5, 5, 2.5f / 0.5625f},  // narrower screen than the rink: its width fills it
      {Fit::area, 2, 10, 5},              // wider screen than the rink: its height fills it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fit " << static_cast<int>(c.fit) << " rink " << c.w << " x " << c.h);
    SetUp();
    Rig rig = MakeRig(c.w, c.h, c.fit);
    rig.cam->offSetZoom = 0.25f;
    Frames(1);
    EXPECT_NEAR(rig.cam->GetComponent<Camera>()->orthographicSize, c.size + 0.25f, 1e-4f);
  }
  Rig rig = MakeRig(5, 8);
  Frames(1);
  float before = rig.cam->GetComponent<Camera>()->orthographicSize;
  rig.rink->transform().set_localScale({0, 0, 1});
  Frames(1);
  float after = rig.cam->GetComponent<Camera>()->orthographicSize;
  EXPECT_FALSE(std::isnan(after));
  EXPECT_EQ(after, before);
}

TEST_F(GameplayTest, CrashGlidesZoomInOnTheHeroAndBackWhileAContinueQueriesTheViewPlayResumesIn) {
  Rig rig = MakeRig(5, 8);
  rig.hero->set_position({0, 6});
  Frames(1);
  Camera* camera = rig.cam->GetComponent<Camera>();
  float farSize = camera->orthographicSize;
  rig.hero->set_position({1.5f, 4});  // knocked off below the followed height
  rig.cam->set_enabled(false);        // parked: the run has ended
  rig.cam->StartCoroutine(rig.cam->FocusAndZoomMistake(0.5f));
  Frames(40);
  EXPECT_FLOAT_EQ(rig.cam->transform().position().x, 1.5f);
  EXPECT_FLOAT_EQ(rig.cam->transform().position().y, 4);
  EXPECT_NEAR(camera->orthographicSize, farSize * 0.65f, 1e-4f);
  // Parked zoomed in on the crash, the box play resumes in is still the followed one.
  EXPECT_EQ(rig.cam->resumeViewPosition(), (Vector3{0, 6, -10}));
  EXPECT_NEAR(rig.cam->resumeOrthographicSize(), farSize, 1e-4f);

  rig.cam->StartCoroutine(rig.cam->RestoreCameraZoomFocus(0.5f));
  Frames(40);
  EXPECT_FLOAT_EQ(rig.cam->transform().position().x, 0);
  EXPECT_NEAR(camera->orthographicSize, farSize, 1e-4f);
}
