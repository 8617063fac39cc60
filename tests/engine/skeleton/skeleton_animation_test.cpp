/*
 * Exercises skeleton playback from data to screen. An AnimationState advances the entries on its
 * tracks with Update, and Apply then writes the keyed values into a Skeleton; because Apply leaves
 * unkeyed values as they were, tests that look at a pose usually restore the set-up pose first.
 * Completion listeners run during Update and may change the tracks. The later tests drive the same
 * parts through the component, where the loop advances time and the renderer draws the result.
 * Expected numbers rest on a 0.25 s blink and a 1.2 s idle.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_animation.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Global state is reset on both sides of a test, so objects, textures or a window left by one test
// cannot affect the next.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override { ResetAllForTests(); }

  static std::shared_ptr<const SkeletonData> Cat() { return SkeletonData::Load("skeleton/cat.json"); }
  // Reads the pose as it stands, so the state must have been applied first. A negative attachment
  // index means the slot shows nothing and gives an empty string; the skeleton must have a slot
  // named "eyes", as the index is used unchecked.
  static std::string EyesOf(const Skeleton& s) {
    const Slot& eyes = s.slots()[s.data().FindSlot("eyes")];
    return eyes.attachment < 0 ? "" : s.data().attachments[eyes.attachment].name;
  }
  // Advances in steps of `step` seconds until `seconds` have passed.
  static void Advance(AnimationState& state, float seconds, float step = 1.0f / 60) {
    // The last step is cut to what remains: 0.25 s in steps of 0.1 runs 0.1, 0.1 and 0.05. The
    // 1e-6 slack stops accumulated rounding from adding a tiny extra step.
    for (float t = 0; t + 1e-6f < seconds; t += step) state.Update(std::min(step, seconds - t));
  }
};

TEST_F(SkeletonTest, SetSkinWithAnUnknownNameWarnsAndKeepsTheSkin) {
  Skeleton s(Cat());
  int head = s.data().FindSlot("head");
  EXPECT_EQ(*s.AttachmentImage(head), "skeleton/tom/head.png") << "no skin set: the default skin's art";
  ASSERT_TRUE(s.SetSkin("luna"));
  EXPECT_EQ(*s.AttachmentImage(head), "skeleton/luna/head.png");

  // Skin names are matched exactly. A failed change must leave both the stored name and the images
  // already chosen for the slots untouched, not fall back to the default skin.
  LogCapture log;
  EXPECT_FALSE(s.SetSkin("Luna")) << "names are case-sensitive";
  EXPECT_TRUE(log.ContainsFragment("no skin named \"Luna\""));
  EXPECT_EQ(s.skinName(), "luna");
  EXPECT_EQ(*s.AttachmentImage(head), "skeleton/luna/head.png");
}

TEST_F(SkeletonTest, NonLoopingAnimationCompletesOnceAndLoopingOncePerCycle) {
  AnimationState state(Cat());
  int blinkDone = 0;
  auto blink = state.SetAnimation(1, "blink", false);
  blink->Complete.AddListener([&] { ++blinkDone; });
  int idleCycles = 0;
  auto idle = state.SetAnimation(0, "animation", true);
  idle->Complete.AddListener([&] { ++idleCycles; });

  state.Update(0.1f);
  state.Update(0.1f);
  EXPECT_EQ(blinkDone, 0) << "0.2 s of a 0.25 s blink";
  // This step goes from 0.2 s to 0.3 s, past the end at 0.25 s, so completion fires in the update
  // that crosses the end even though no update lands on it.
  state.Update(0.1f);
  EXPECT_EQ(blinkDone, 1);
  Advance(state, 3.0f);
  EXPECT_EQ(blinkDone, 1) << "a finished animation does not complete again";
  EXPECT_EQ(state.GetCurrent(1), blink) << "it stays on its track, holding its last frame";

  // 0.3 + 3.0 s of a 1.2 s loop: two finished cycles.
  EXPECT_EQ(idleCycles, 2);
  // The total is now 4.5 s, past the third cycle's end at 3.6 s, which leaves an animation time of
  // 4.5 - 3.6 = 0.9 s.
  Advance(state, 1.2f);
  EXPECT_EQ(idleCycles, 3);
  EXPECT_EQ(state.GetCurrent(0), idle);
  EXPECT_NEAR(idle->animationTime(), std::fmod(4.5f, 1.2f), 1e-3f);
}

TEST_F(SkeletonTest, BlinkThatRestartsTheIdleFromItsCompletionRunsAgainAndAgain) {
  // The hero and the menu mascot: idle on track 1, a blink over it on track 1, and when the
  // blink completes, the idle is set again from inside the listener.
  Skeleton skeleton(Cat());
  AnimationState state(Cat());
  state.SetAnimation(1, "animation", true);
  int blinks = 0;
  bool blinking = false;
  std::function<void()> playBlink = [&] {
    blinking = true;
    // The listener replaces the entry whose completion is being reported, on the same track and in
    // the middle of Update. The state must cope with its track changing at that point, or the idle
    // would be lost or the blink would never run again.
    state.SetAnimation(1, "blink", false)->Complete.AddListener([&] {
      ++blinks;
      blinking = false;
      state.SetAnimation(1, "animation", true);
    });
  };
  for (int round = 0; round < 3; ++round) {
    Advance(state, 0.5f);
    playBlink();
    state.Update(0.05f);
    // Without the reset, eyes closed by an earlier Apply could remain and be mistaken for the
    // result of this one.
    skeleton.SetToSetupPose();
    state.Apply(skeleton);
    EXPECT_EQ(EyesOf(skeleton), "eyes_closed") << "round " << round;
    // Brings the blink to 0.05 + 0.25 = 0.30 s, past its 0.25 s, so the listener has already put
    // the idle back.
    Advance(state, 0.25f);
    EXPECT_FALSE(blinking) << "round " << round;
    EXPECT_EQ(state.GetCurrent(1)->animationName(), "animation");
    skeleton.SetToSetupPose();
    state.Apply(skeleton);
    EXPECT_EQ(EyesOf(skeleton), "eyes_open");
  }
  EXPECT_EQ(blinks, 3);
}

TEST_F(SkeletonTest, EntriesTheStateHandsOutAgainStartFreshAndHeldOnesAreNeverTaken) {
  AnimationState state(Cat());
  // An entry a caller keeps: it must not be recycled under its feet.
  auto kept = state.SetAnimation(2, "blink", false);
  kept->timeScale = 0.5f;
  int keptDone = 0;
  kept->Complete.AddListener([&] { ++keptDone; });
  state.Update(0.01f);
  // The track lets go of the entry while `kept` still refers to it. From here on it must neither
  // advance nor be handed out for another animation.
  state.ClearTrack(2);

  int staleCalls = 0;
  // Many rounds give the state repeated chances to reuse an entry, and looping alternates so that
  // both kinds of leftover setting are tried.
  for (int round = 0; round < 40; ++round) {
    // Dropped entries with odd settings and a listener: whatever comes next must not inherit them.
    auto old = state.SetAnimation(1, "blink", round % 2 == 0);
    old->timeScale = 3;
    old->Complete.AddListener([&] { ++staleCalls; });
    // At a time scale of 3 this moves the entry 3 s, well past the blink's end, so its listener
    // fires before the entry is dropped.
    state.Update(1.0f);
    old.reset();
    // Taken after the old entry's own completions. Any later rise means an old listener survived,
    // either in a reused entry or in one still fading out.
    int calls = staleCalls;

    auto e = state.SetAnimation(1, "blink", false);
    ASSERT_NE(e.get(), kept.get()) << "round " << round;
    EXPECT_EQ(e->trackTime, 0.0f);
    EXPECT_EQ(e->timeScale, 1.0f);
    EXPECT_FALSE(e->loop);
    EXPECT_FALSE(e->isComplete());
    EXPECT_EQ(e->Complete.GetListenerCount(), 0) << "round " << round;
    int done = 0;
    e->Complete.AddListener([&] { ++done; });
    Advance(state, 1.0f);
    EXPECT_EQ(done, 1) << "round " << round;
    EXPECT_EQ(staleCalls, calls) << "round " << round;
  }
  EXPECT_EQ(kept->animationName(), "blink");
  EXPECT_EQ(kept->timeScale, 0.5f);
  // 0.01 s at half speed is 0.005 s. The value is unchanged after 40 rounds, so a cleared entry
  // really stands still.
  EXPECT_NEAR(kept->trackTime, 0.005f, 1e-6f);
  EXPECT_EQ(kept->Complete.GetListenerCount(), 1);
  EXPECT_EQ(keptDone, 0);
}

TEST_F(SkeletonTest, TracksOverwriteOnlyWhatTheyKeyAndSetupPoseRestores) {
  Skeleton skeleton(Cat());
  AnimationState state(Cat());
  // No cross-fade, so the second blink further down replaces the first at once and the poses can
  // be compared with exact keys.
  state.defaultMix = 0;
  state.SetAnimation(0, "animation", true);
  state.SetAnimation(1, "blink", false);
  // Half of the 1.2 s idle, and well past the end of the blink on the track above it.
  state.Update(0.6f);  // the idle's deepest breath: head -4 degrees, body scale (1.018, 1.05)
  skeleton.SetToSetupPose();
  state.Apply(skeleton);
  Bone* head = skeleton.FindBone("head");
  Bone* body = skeleton.FindBone("body");
  EXPECT_NEAR(head->rotation, -4.0f, 1e-3f) << "the blink keys no bones: the idle's pose stays";
  EXPECT_NEAR(body->scaleY, 1.05f, 1e-3f);
  EXPECT_EQ(EyesOf(skeleton), "eyes_open") << "the finished blink holds its last key";

  // The set-up values are copied and not computed, so the comparisons below can be exact. Every
  // bone is checked, including those the idle never keyed.
  skeleton.SetBonesToSetupPose();
  for (const Bone& b : skeleton.bones()) {
    EXPECT_EQ(b.rotation, b.data->rotation) << b.data->name;
    EXPECT_EQ(b.x, b.data->x) << b.data->name;
    EXPECT_EQ(b.y, b.data->y) << b.data->name;
    EXPECT_EQ(b.scaleX, b.data->scaleX) << b.data->name;
    EXPECT_EQ(b.scaleY, b.data->scaleY) << b.data->name;
  }
  state.SetAnimation(1, "blink", false);
  state.Update(0.05f);
  state.Apply(skeleton);
  EXPECT_EQ(EyesOf(skeleton), "eyes_closed");
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(EyesOf(skeleton), "eyes_open");
}

TEST_F(SkeletonTest, ReplacingOnTheSameTrackFadesTheOldBonesOutAndDropsItsSlotsAtOnce) {
  Skeleton skeleton(Cat());
  AnimationState state(Cat());
  ASSERT_FLOAT_EQ(state.defaultMix, 0.1f);
  state.SetAnimation(1, "animation", true);
  state.Update(0.6f);
  state.SetAnimation(1, "blink", false);
  // Each call adds to the time since the switch, so the three calls below sample it at 0, 0.05 and
  // 0.11 s. With a mix of 0.1 s that is the start, the middle and just after the end of the fade.
  auto headAfter = [&](float seconds) {
    state.Update(seconds);
    skeleton.SetToSetupPose();
    state.Apply(skeleton);
    return skeleton.FindBone("head")->rotation;
  };
  float start = headAfter(0.0f);
  float half = headAfter(0.05f);
  float done = headAfter(0.06f);
  EXPECT_NEAR(start, -4.0f, 0.05f) << "no jump on the frame of the switch";
  EXPECT_LT(start, half);
  EXPECT_LT(half, 0.0f);
  EXPECT_FLOAT_EQ(done, 0.0f) << "after the cross-fade the blink alone poses: the set-up head";
  // At 0.11 s the new blink is still running, so its closed eyes show.
  EXPECT_EQ(EyesOf(skeleton), "eyes_closed");
}

TEST_F(SkeletonTest, UnknownAnimationOrTrackGivesADetachedEntryAndKeepsThePlayingOne) {
  AnimationState state(Cat());
  auto idle = state.SetAnimation(0, "animation", true);
  struct Case {
    int track;
    const char* name;
    const char* warning;
  };
  // An unknown name on the track in use, then a track below the range and the first one above it:
  // valid tracks run from 0 to kMaxTracks - 1.
  for (const Case& c : {Case{0, "wave", "no animation named \"wave\""}, Case{-1, "blink", "track -1"},
                        Case{AnimationState::kMaxTracks, "blink", "out of range"}}) {
    LogCapture log;
    auto e = state.SetAnimation(c.track, c.name, false);
    // The entry is never null, so a caller can add a listener to the result without checking.
    // Being on no track, it gets no time and its listener never fires.
    ASSERT_NE(e, nullptr);
    int fired = 0;
    e->Complete.AddListener([&] { ++fired; });
    Advance(state, 2.0f);
    EXPECT_EQ(fired, 0) << c.name;
    EXPECT_TRUE(log.ContainsFragment(c.warning)) << c.name;
    EXPECT_EQ(state.GetCurrent(0), idle) << c.name;
  }
}

TEST_F(SkeletonTest, AddAnimationStartsAfterTheCurrentEnds) {
  AnimationState state(Cat());
  std::vector<std::string> order;
  state.SetAnimation(0, "blink", false)->Complete.AddListener([&] { order.push_back("blink"); });
  state.AddAnimation(0, "animation", true)->Complete.AddListener([&] { order.push_back("idle"); });
  state.Update(0.2f);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "blink");
  // The blink ends at 0.25 s of 0.3 s, and the remaining 0.05 s goes to the queued idle, so a
  // chain of animations does not drift with the frame length.
  state.Update(0.1f);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "animation");
  EXPECT_NEAR(state.GetCurrent(0)->trackTime, 0.05f, 1e-4f) << "the extra time carries over";
  // Takes the idle to 0.05 + 1.2 = 1.25 s, just past one cycle, so it is reported once, after the
  // blink.
  Advance(state, 1.2f);
  EXPECT_EQ(order, (std::vector<std::string>{"blink", "idle"}));
}

// A small skeleton whose world transforms are easy to work out by hand.
constexpr const char* kArm = R"({
  "bones": [{"name": "root"},
            {"name": "upper", "parent": "root", "x": 100, "y": 0, "rotation": 90},
            {"name": "lower", "parent": "upper", "x": 100, "y": 0, "scale_x": 2, "scale_y": 2}],
  "slots": [{"name": "hand", "bone": "lower", "attachment": "hand", "order": 0}],
  "attachments": {"hand": {"x": 10, "y": 0, "rotation": 0, "width": 20, "height": 40}},
  "skins": [{"name": "default", "slots": {"hand": {"hand": "sprites/star.png"}}}],
  "animations": {"wave": {"duration": 1, "bones": {"upper": {"rotate": [{"time": 0, "angle": 0},
                                                                         {"time": 1, "angle": -90}]}}}}
})";

TEST_F(SkeletonTest, ComponentPlacesBonesUnderItsTransformAndAdvancesItself) {
  auto* go = GameObject::Create("arm");
  auto* arm = go->AddComponent<SkeletonAnimation>();
  ASSERT_TRUE(arm->Initialize(SkeletonData::FromJson(kArm, "arm")));
  arm->pixelsPerUnit = 100;
  go->transform().set_position({5, 1, 0});
  go->transform().set_localScale({2, 2, 1});

  // upper turns 90 degrees at (100, 0); lower sits 100 px up it, doubled; the hand 10 px further
  // along lower (20 px at scale 2): centre (100, 120) px -> (1, 1.2) units -> x2 and moved by (5, 1).
  Bounds b = arm->bounds();
  EXPECT_NEAR(b.center.x, 5 + 2 * 1.0f, 1e-4f);
  EXPECT_NEAR(b.center.y, 1 + 2 * 1.2f, 1e-4f);
  // 20 x 40 px, turned 90 degrees, doubled by the bone and by the object.
  EXPECT_NEAR(b.extents.x, 0.40f * 2 * 2 / 2, 1e-4f);
  // The quarter turn swaps the sides: the 40 px height lies along x and the 20 px width along y.
  // Extents are half sizes, so x is 0.4 * 2 * 2 / 2 = 0.8 and y is 0.4.
  EXPECT_NEAR(b.extents.y, 0.20f * 2 * 2 / 2, 1e-4f);

  arm->SetAnimation(0, "wave", false);
  Loop::Frame(0.25);  // automatic advance by the frames' game time
  Loop::Frame(0.25);
  EXPECT_NEAR(arm->animationState().GetCurrent(0)->trackTime, 0.5f, 1e-4f);
  arm->autoAdvance = false;
  arm->timeScale = 2;
  Loop::Frame(0.25);
  EXPECT_NEAR(arm->animationState().GetCurrent(0)->trackTime, 0.5f, 1e-4f) << "switched off";
  // An explicit update works with autoAdvance off and still applies timeScale: 0.5 + 0.25 * 2 =
  // 1.0 s, the end of the wave. The keyed angle of -90 is added to the bone's set-up 90, giving 0
  // degrees.
  arm->Update(0.25f);
  EXPECT_NEAR(arm->animationState().GetCurrent(0)->trackTime, 1.0f, 1e-4f) << "explicit, times timeScale";
  b = arm->bounds();  // upper back at 0 degrees: lower at (200, 0), hand centre at (220, 0)
  EXPECT_NEAR(b.center.x, 5 + 2 * 2.2f, 1e-4f);
  EXPECT_NEAR(b.center.y, 1.0f, 1e-4f);
}

TEST_F(SkeletonTest, DrawsTheCatWhereItsBonesAreTintedByItsColour) {
  if (!Window::isOpen()) {
    ASSERT_TRUE(Window::Open({.headless = true}));
  }
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  auto* cam = camGo->AddComponent<Camera>();
  // The orthographic size is half the visible height: 960 / (2 * 2.4) = 200.
  cam->orthographicSize = 2.4f;  // 200 px per unit in a 960 px high window
  cam->backgroundColor = Color::black();
  auto* cat = GameObject::Create("cat")->AddComponent<SkeletonAnimation>("skeleton/cat.json");
  cat->pixelsPerUnit = 100;
  cat->transform().set_position({0, -1, 0});
  ASSERT_TRUE(cat->SetSkin("snow"));  // near-white fur

  // Draws a whole frame first, so a colour set just before the call is in the pixel read. The
  // casts to Uint8 cut each channel out of the ARGB value; red sits in bits 16 to 23.
  auto pixelAt = [&](Vector2 world) {
    Renderer::DrawFrame();
    SDL_FPoint p = Renderer::ContextFor(Window::renderer(), *cam).ToPixels(world);
    SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
    Uint32 px = 0;
    SDL_RenderReadPixels(Window::renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return SDL_Color{static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8), static_cast<Uint8>(px), 255};
  };
  // The body's centre: bone (-16, 28) + attachment (4, 30) = (-12, 58) px from the feet.
  Vector2 body{-0.12f, -1 + 0.58f};
  SDL_Color c = pixelAt(body);
  EXPECT_GT(c.r + c.g + c.b, 3 * 150) << "the body is drawn (light fur)";
  // The feet are at y = -1, so this is the body's centre mirrored below them. A flipped y axis
  // would draw fur here instead of the black background.
  EXPECT_EQ(pixelAt({-0.12f, -1 - 0.58f}).r, 0) << "not upside down: nothing below the feet";

  // The colour multiplies the image, so red keeps the fur's red channel and takes green and blue
  // to exactly 0.
  cat->set_color({1, 0, 0, 1});
  c = pixelAt(body);
  EXPECT_GT(c.r, 150);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
  cat->set_color({1, 1, 1, 0});
  c = pixelAt(body);
  EXPECT_EQ(c.r + c.g + c.b, 0) << "fully transparent draws nothing";
}

TEST_F(SkeletonTest, EveryImageTheWornSkinCanShowIsHeldWhileItIsWorn) {
  // The eyes close only in the blink: their image is loaded with the skin, and freeing the unused
  // assets (as every scene change does) keeps it while the eyes are open.
  if (!Window::isOpen()) {
    ASSERT_TRUE(Window::Open({.headless = true}));
  }
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->AddComponent<Camera>()->orthographicSize = 2.4f;
  auto* cat = GameObject::Create("cat")->AddComponent<SkeletonAnimation>("skeleton/cat.json");
  // Slots may share an image, so duplicates are removed before counting; the texture cache counts
  // each loaded file once.
  auto images = [&] {
    std::vector<std::string> paths;
    for (const std::string* p : cat->skeleton().SkinImages()) paths.push_back(*p);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
  };
  // The default skin comes second on purpose: the images of "snow" must be released by then, or
  // the cached count would exceed 9.
  for (const char* skin : {"snow", "default"}) {
    SCOPED_TRACE(skin);
    ASSERT_TRUE(cat->SetSkin(skin));
    cat->SetSlotsToSetupPose();
    ASSERT_EQ(EyesOf(cat->skeleton()), "eyes_open");
    // Drawn with the eyes open, so the closed-eyes image is not used by the frame. It can survive
    // the unload below only because the worn skin holds it.
    Renderer::DrawFrame();
    Resources::UnloadUnusedAssets();
    Resources::ProcessPendingUnload();
    const std::vector<std::string> worn = images();
    EXPECT_EQ(worn.size(), 9u) << "eight slots, the eyes open and closed";
    EXPECT_EQ(Texture::CachedCount(), static_cast<int>(worn.size()))
        << "the images of this skin and no other stay loaded";
  }
}

}  // namespace
