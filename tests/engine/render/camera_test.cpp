/*
 * Checks a camera's conversions between world, viewport and screen points against worked-out
 * numbers, and which camera counts as the main one as cameras are tagged, switched off and
 * disabled.
 */
#include "render_fixture.h"

using namespace engine;

TEST_F(RenderTest, WorldToViewportPointMapsTheCamerasCornersToZeroAndOne) {
  Camera* cam = MainCamera({1, 5}, 4.0f);
  ASSERT_EQ(Camera::main(), cam);
  ASSERT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-5f);
  // The view is 8 units high and 540/960 as wide, so halfW is 2.25: x runs from -1.25 to 3.25 and
  // y from 1 to 9.
  float halfW = 4.0f * cam->aspect();
  struct Case { Vector3 world; Vector3 viewport; };
  const Case cases[] = {
      {{1 - halfW, 1, 0}, {0, 0, 10}},  // bottom left; z is the depth in front of the camera
      {{1 + halfW, 9, 0}, {1, 1, 10}},  // top right
      {{1 - halfW, 9, 2}, {0, 1, 12}},
      {{1, 5, 0}, {0.5f, 0.5f, 10}},
      {{1 + 2 * halfW, 5, 0}, {1.5f, 0.5f, 10}},  // outside the view: beyond 1
  };
  for (const Case& c : cases) {
    Vector3 vp = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(vp.x, c.viewport.x, 1e-5f) << "world " << c.world.x << ", " << c.world.y;
    EXPECT_NEAR(vp.y, c.viewport.y, 1e-5f) << "world " << c.world.x << ", " << c.world.y;
    EXPECT_NEAR(vp.z, c.viewport.z, 1e-5f);
    Vector3 back = cam->ViewportToWorldPoint(vp);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  }
  // Screen points count pixels from the bottom left.
  Vector3 s = cam->WorldToScreenPoint({1 + halfW, 9, 0});
  EXPECT_NEAR(s.x, 540, 1e-3f);
  EXPECT_NEAR(s.y, 960, 1e-3f);
  // The middle of the output must give the camera's own position.
  Vector3 w = cam->ScreenToWorldPoint({270, 480, 0});
  EXPECT_NEAR(w.x, 1, 1e-5f);
  EXPECT_NEAR(w.y, 5, 1e-5f);
}

TEST_F(RenderTest, TheMainCameraIsTheTaggedOneAndFollowsEnabling) {
  auto* plain = GameObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), plain) << "without a tagged camera, the first enabled one";
  Camera* tagged = MainCamera();
  EXPECT_EQ(Camera::main(), tagged);
  // Switching off the whole object is enough to pass the role on; the plain camera below loses it
  // through its own enabled flag.
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), plain);
  plain->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}
