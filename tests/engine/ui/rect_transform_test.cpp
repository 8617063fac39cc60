/*
 * Checks how anchors, pivot, offset and size turn into world corners, and which of these values
 * survive a resize, a move or a change of parent. The tests build small hierarchies with NewRect,
 * change one thing and compare the outcome with a rectangle worked out by hand through
 * ExpectCorners. The last test does the same for a root canvas, where reference units are scaled
 * to window pixels.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class RectTransformTest : public UiTest {};

// Creating the object with RectTransform as its transform type is what makes the downcast valid. A
// null parent gives a root, whose positions are then world positions.
RectTransform& NewRect(const char* name, Transform* parent) {
  return static_cast<RectTransform&>(GameObject::Create<RectTransform>(name, parent)->transform());
}

// Corner 0 is compared with the minimum of both axes and corner 2 with the maximum; for an
// unrotated rectangle these two fix the other corners as well.
void ExpectCorners(const RectTransform& rt, Rect expected, const char* what) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, expected.xMin(), 1e-3f) << what;
  EXPECT_NEAR(c[0].y, expected.yMin(), 1e-3f) << what;
  EXPECT_NEAR(c[2].x, expected.xMax(), 1e-3f) << what;
  EXPECT_NEAR(c[2].y, expected.yMax(), 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectInItsParent) {
  RectTransform& parent = NewRect("Parent", nullptr);
  parent.Place({0.5f, 0.5f}, {500, 250}, {1000, 500});  // a root: spans (0,0)-(1000,500)
  ExpectCorners(parent, {0, 0, 1000, 500}, "parent");

  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect world;
  };
  // For the top right case the anchor is the parent corner (1000, 500). Adding (-10, -20) puts the
  // pivot at (990, 480), and as the pivot is the rectangle's own top right, its minimum is (790,
  // 380). For the stretched case sizeDelta is added to the parent's size: 1000 - 20 = 980 and 500
  // - 40 = 460.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 200, 200, 100}},
      {"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {790, 380, 200, 100}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {15, 20, 980, 460}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 60}, {0, 30, 1000, 60}},
  };
  for (const Case& c : cases) {
    RectTransform& rt = NewRect(c.what, &parent);
    rt.set_anchorMin(c.anchorMin);
    rt.set_anchorMax(c.anchorMax);
    rt.set_pivot(c.pivot);
    rt.set_sizeDelta(c.sizeDelta);
    rt.set_anchoredPosition(c.anchoredPosition);
    ExpectCorners(rt, c.world, c.what);
    EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition) << c.what;
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
  RectTransform& parent = NewRect("Parent", nullptr);
  parent.Place({0.5f, 0.5f}, {500, 250}, {1000, 500});
  RectTransform& corner = NewRect("Corner", &parent);
  corner.Place({1, 1}, {-10, -10}, {100, 100}, {1, 1});
  RectTransform& fill = NewRect("Fill", &parent);
  fill.Stretch({10, 10}, {10, 10});

  parent.set_sizeDelta({600, 300});  // shrinks about its centre (500, 250)
  ExpectCorners(parent, {200, 100, 600, 300}, "parent");
  // The parent's top right is now (800, 400). The offset of -10 puts the pivot at (790, 390), and
  // the 100x100 size puts the minimum at (690, 290).
  ExpectCorners(corner, {690, 290, 100, 100}, "corner keeps its anchored offset from the top right");
  ExpectCorners(fill, {210, 110, 580, 280}, "the stretched child keeps its insets");
  EXPECT_EQ(corner.anchoredPosition(), (Vector2{-10, -10}));

  // A move by the transform (a tween of the world position, say) changes the anchored position.
  corner.set_position({700, 300, 0});
  // The anchor is still the parent's top right at (800, 400), so a pivot at (700, 300) reads back
  // as -100 on both axes.
  EXPECT_EQ(corner.anchoredPosition(), (Vector2{-100, -100}));
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPositionUnlessTheWorldPositionStays) {
  RectTransform& a = NewRect("A", nullptr);
  a.Place({0.5f, 0.5f}, {100, 100}, {200, 200});
  RectTransform& b = NewRect("B", nullptr);
  b.Place({0.5f, 0.5f}, {600, 600}, {400, 400});
  RectTransform& child = NewRect("Child", &a);
  child.Stretch();  // covers A
  ExpectCorners(child, {0, 0, 200, 200}, "over A");
  // Passing false keeps the anchored values and lets the world position change: the child
  // stretches over B, which spans 400 to 800 on both axes.
  child.SetParent(&b, false);
  ExpectCorners(child, {400, 400, 400, 400}, "stretched over B now");
  child.SetParent(&a, true);
  EXPECT_EQ(child.position(), (Vector3{600, 600, 0})) << "the world position stays";
  // The child's pivot stays at B's centre (600, 600), while the centre of its anchors in A is
  // (100, 100), so the offset becomes 500 on both axes.
  EXPECT_EQ(child.anchoredPosition(), (Vector2{500, 500}));
}

TEST_F(RectTransformTest, RootCanvasFillsTheWindowScaledFromTheReference) {
  struct Case {
    float match;
    float scale;  // 540x960 window against 1080x1920: both axes are half
  };
  // 540/1080 and 960/1920 are both 0.5, so weighting width against height must give 0.5 whatever
  // the match value is.
  for (Case c : {Case{0, 0.5f}, Case{1, 0.5f}, Case{0.5f, 0.5f}}) {
    Canvas* canvas = Ui::CreateCanvas("Canvas", 0, c.match);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    ExpectCorners(*canvas->rectTransform(), {0, 0, 540, 960}, "canvas covers the window");
    // The local rect stays in reference units; only the world corners carry the scale of 0.5.
    Rect r = canvas->rectTransform()->rect();
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, 1920);
    RectTransform* button = Ui::CreateRect("Button", canvas->transform(), {.anchor = {0.5f, 0}, .position = {0, 200}, .size = {400, 100}});
    // In reference units the button is centred on (540, 200) and so starts at (340, 150); halving
    // position and size gives (170, 75) and 200x50.
    ExpectCorners(*button, {170, 75, 200, 50}, "reference units become half pixels");
    Destroy(&canvas->gameObject());
    Frames(1);
  }
}

}  // namespace
