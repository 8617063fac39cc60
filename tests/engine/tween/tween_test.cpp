/*
 * Checks single tweens: how they end, loop, wait, follow real or game time, and react to kills and
 * destroyed targets. Most tests attach marks, run a number of 1/60 s frames and compare values and
 * marks with hand-computed ones, so 30 frames are 0.5 s. Linear easing is set where an exact
 * midway value matters. Tweens write through references to test locals, so no frame may run a
 * tween whose variable has gone. The last test evaluates the easing curves directly, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/component.h"
#include "tween_fixture.h"

using namespace engine;

namespace {

class TweenBasics : public TweenTest {};

Tween FloatTo(float& x, float to, float seconds) {
  return Tween::ToFloat([&x] { return x; }, [&x](float v) { x = v; }, to, seconds);
}

TEST_F(TweenBasics, KillWithoutCompleteFiresKillButNotComplete) {
  struct Case {
    bool complete;
    std::vector<std::string> expected;
    // Compared only when complete is true; the other case checks that x stays where it was before
    // the kill.
    float value;
  };
  for (const Case& c : {Case{false, {"kill@10"}, -1}, Case{true, {"complete@10", "kill@10"}, 5.0f}}) {
    // Both cases expect marks at frame 10, so the loop and the log have to start over for each.
    Loop::ResetForTests();
    log.clear();
    float x = 0;
    Tween t = FloatTo(x, 5, 1.0f).SetEase(Ease::Linear).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    Frames(10);
    float before = x;
    t.Kill(c.complete);
    EXPECT_EQ(log, c.expected) << "complete=" << c.complete;
    // Completing on kill jumps to the target 5. A plain kill leaves x at its value after 10 of 60
    // frames, about 0.83.
    EXPECT_FLOAT_EQ(x, c.complete ? c.value : before) << "complete=" << c.complete;
    EXPECT_FALSE(t.IsActive());
    // Runs well past the tween's one-second length, so a late completion would show up in the log.
    Frames(100);
    EXPECT_EQ(log, c.expected) << "nothing more after the kill";
  }
}

TEST_F(TweenBasics, AutoKillOnCompletionUnlessKeptAlive) {
  float x = 0;
  Tween gone = FloatTo(x, 1, 0.5f);
  float y = 0;
  Tween kept = FloatTo(y, 1, 0.5f).SetAutoKill(false).OnKill(Mark("kept kill"));
  // One frame more than the 30 that 0.5 s takes, so both tweens are past their end.
  Frames(31);
  EXPECT_FALSE(gone.IsActive());
  // A kept tween that has finished is complete and not playing, yet still active, which is what
  // allows the Restart below.
  EXPECT_TRUE(kept.IsActive());
  EXPECT_TRUE(kept.IsComplete());
  EXPECT_FALSE(kept.IsPlaying());
  EXPECT_FLOAT_EQ(y, 1.0f);
  kept.Restart();
  // The start value is written inside Restart itself: no frame has run since the call.
  EXPECT_FLOAT_EQ(y, 0.0f) << "restart puts the start value back";
  Frames(15);
  // No ease was set, so the test asks only that the value lies between the ends.
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 1.0f);
  EXPECT_TRUE(log.empty());
  kept.Kill();
  EXPECT_EQ(log, std::vector<std::string>{"kept kill@46"});
}

TEST_F(TweenBasics, RealTimeTweenIgnoresTheTimeScale) {
  auto run = [](float timeScale, bool realTime) {
    // Each run returns with its tween half done and still bound to that run's x. The reset drops
    // that tween before the next run advances any frames.
    Tweens::ResetForTests();
    Time::timeScale = timeScale;
    float x = 0;
    FloatTo(x, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(realTime);
    Frames(30);
    Time::timeScale = 1;
    return x;
  };
  float normal = run(1.0f, true);
  EXPECT_NEAR(normal, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(run(0.001f, true), normal) << "real time runs the same at time scale 0.001";
  // 30 frames are 0.5 s of real time, or 0.0005 s of game time at scale 0.001; over a one-second
  // linear tween from 0 to 1 the value equals the time.
  EXPECT_NEAR(run(0.001f, false), 0.0005f, 1e-5f) << "game time is slowed";
}

TEST_F(TweenBasics, PunchAndShakeEndExactlyAtTheirStart) {
  GameObject* go = GameObject::Create("Button");
  Transform& t = go->transform();
  t.set_localScale({1.25f, 0.75f, 1});
  t.set_position({3.5f, -2.25f, 0});
  Tween punch = Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.1f, 1, 0.5f).SetEase(Ease::InOutBack);
  Tween shake = Tween::ShakePosition(t, 0.25f, {10, 10, 0}, 20, 90, false, true);
  bool moved = false;
  float maxOffset = 0;
  // 20 frames cover both effects: the punch lasts 0.1 s, 6 frames, and the shake 0.25 s, 15
  // frames.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    if (t.localScale() != Vector3{1.25f, 0.75f, 1}) moved = true;
    maxOffset = std::max(maxOffset, Vector3::Distance(t.position(), {3.5f, -2.25f, 0}));
  }
  EXPECT_TRUE(moved) << "the punch did something";
  EXPECT_GT(maxOffset, 1.0f) << "the shake moved";
  // Strength 10 applies to x and y separately, so the longest offset is the diagonal, about 14.14;
  // the extra 1e-3 allows for rounding.
  EXPECT_LE(maxOffset, 10.0f * std::sqrt(2.0f) + 1e-3f) << "within its strength";
  EXPECT_FALSE(punch.IsActive());
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(t.localScale(), (Vector3{1.25f, 0.75f, 1}));
  EXPECT_EQ(t.position(), (Vector3{3.5f, -2.25f, 0}));
}

TEST_F(TweenBasics, IntegerTweenWritesWholeNumbersEndingAtTheTarget) {
  int shown = 0;
  std::vector<int> seen;
  Tween::ToInt([&] { return shown; }, [&](int v) { shown = v; seen.push_back(v); }, 37, 1.5f).SetEase(Ease::OutQuad);
  // 1.5 s is 90 frames, so the tween has ended by now.
  Frames(100);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 37);
  // Equal neighbours pass, so writing the same whole number on two frames is allowed; only a step
  // down fails.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "counts up without going back";
}

TEST_F(TweenBasics, RotationShortestWayOrFullTurns) {
  struct Case {
    float from, to;
    RotateMode mode;
    float halfway;  // world rotation half way (normalised 0..360)
  };
  const Case cases[] = {
      {350, 10, RotateMode::Shortest, 0},      // through 0, not back through 180
      {10, 350, RotateMode::Shortest, 0},
      {0, 360, RotateMode::FullTurns, 180},    // a whole turn
      {0, 360, RotateMode::Shortest, 0},       // 360 is where it already is
  };
  for (const Case& c : cases) {
    Tweens::ResetForTests();
    GameObject* go = GameObject::Create("Sun");
    go->transform().set_rotationZ(c.from);
    Tween::Rotate(go->transform(), c.to, 1.0f, c.mode).SetEase(Ease::Linear);
    Frames(30);
    // Compares by angular difference, because half way from 350 to 10 may read as 0 or as just
    // under 360.
    EXPECT_NEAR(Mathf::DeltaAngle(go->transform().rotationZ(), c.halfway), 0.0f, 0.01f)
        << c.from << " -> " << c.to << " mode " << static_cast<int>(c.mode);
    Destroy(go);
    Frames(1);
  }
}

TEST_F(TweenBasics, LoopsRestartIncrementalAndEndless) {
  float r = 0, inc = 0, endless = 0;
  int endlessSteps = 0;
  FloatTo(r, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  FloatTo(inc, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Tween e = FloatTo(endless, 360, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnStepComplete([&] { ++endlessSteps; });
  Frames(75);  // 1.25 s: half of the third loop
  // With 2.5 loops played, Restart is half way through a fresh 0 to 1, Incremental stands at 2 +
  // 0.5, and the endless tween is at half of 360.
  EXPECT_NEAR(r, 0.5f, 1e-4f);
  EXPECT_NEAR(inc, 2.5f, 1e-4f);
  EXPECT_NEAR(endless, 180.0f, 1e-2f);
  EXPECT_EQ(e.CompletedLoops(), 2);
  Frames(600);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(inc, 3.0f);
  EXPECT_TRUE(e.IsActive()) << "endless never completes";
  // 675 frames are 11.25 s, which holds 22 whole loops of 0.5 s and half of another.
  EXPECT_EQ(endlessSteps, 22);
  // An endless tween reports -1 in place of a total length.
  EXPECT_FLOAT_EQ(e.Duration(), -1.0f);
}

TEST_F(TweenBasics, KillByTargetWithOrWithoutComplete) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Tween::LocalMove(a->transform(), {10, 0, 0}, 1.0f).OnComplete(Mark("a complete")).OnKill(Mark("a kill"));
  Sequence s = Sequence::Create();
  // Append returns the sequence, so these callbacks belong to s and not to the scale tween.
  s.Append(Tween::Scale(b->transform(), 2.0f, 1.0f)).OnComplete(Mark("s complete")).OnKill(Mark("s kill"));
  Tween other = Tween::LocalMove(b->transform(), {0, 5, 0}, 1.0f);
  Frames(2);
  EXPECT_TRUE(Tweens::IsTweening(&a->transform()));
  EXPECT_EQ(Tweens::Kill(&a->transform()), 1);
  EXPECT_FALSE(Tweens::IsTweening(&a->transform()));
  // The sequence has no target of its own here; it is found through its step, and killed whole. It
  // counts once, and the loose move makes two.
  EXPECT_EQ(Tweens::Kill(&b->transform(), true), 2) << "the sequence holding a tween on it, and the loose tween";
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(b->transform().localScale(), (Vector3{2, 2, 2})) << "completed on the way out";
  std::vector<std::string> expected = {"a kill@2", "s complete@2", "s kill@2"};
  EXPECT_EQ(log, expected);
}

TEST_F(TweenBasics, DestroyedTargetEndsQuietly) {
  GameObject* loose = GameObject::Create("Loose");
  GameObject* step = GameObject::Create("Step");
  GameObject* keeper = GameObject::Create("Keeper");
  // Neither of these marks may appear: a tween whose target is destroyed runs neither its
  // completion nor its kill callback.
  Tween t = Tween::LocalMove(loose->transform(), {10, 0, 0}, 1.0f).OnComplete(Mark("t complete")).OnKill(Mark("t kill"));
  Sequence s = Sequence::Create();
  s.Append(Tween::LocalMove(step->transform(), {1, 0, 0}, 0.5f).OnComplete(Mark("step complete")));
  s.Append(Tween::LocalMove(keeper->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
  s.OnComplete(Mark("s complete"));
  Frames(5);
  Destroy(loose);
  Destroy(step);
  Frames(80);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  // The lost step keeps its 0.5 s on the timeline, so the keeper still moves from 0.5 to 1.0 s and
  // the sequence completes on frame 60, not earlier.
  std::vector<std::string> expected = {"s complete@60"};
  EXPECT_EQ(log, expected) << "the gone targets end without a word; the sequence goes on";
  EXPECT_EQ(keeper->transform().localPosition(), (Vector3{1, 0, 0}));
}

TEST_F(TweenBasics, DelayAndStartCallbackAndStartValueReadLate) {
  float x = 0;
  FloatTo(x, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnStart(Mark("start"));
  Frames(10);
  EXPECT_FLOAT_EQ(x, 0.0f);
  x = 5;  // changed before the delay ends: the tween starts from here
  Frames(6);
  // The 0.25 s delay is 15 frames, and OnStart waits for its end.
  EXPECT_EQ(log, std::vector<std::string>{"start@15"});
  // One frame into the move, x is about 5.17. A start value read at creation would have put it
  // near 0.33.
  EXPECT_GT(x, 5.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(x, 10.0f);
}

TEST_F(TweenBasics, CallbacksMayBuildAndKillTweens) {
  // A completion that starts the next tween and kills another, inside the tween stage.
  float x = 0, y = 0;
  Tween y1 = FloatTo(y, 1, 5.0f).OnKill(Mark("y kill"));
  FloatTo(x, 1, 0.1f).OnComplete([&] {
    // y1 lasts 5 s, so it is still running when this kill reaches it from inside another tween's
    // callback.
    y1.Kill();
    FloatTo(x, 2, 0.1f).OnStart(Mark("second start"));
  });
  Frames(20);
  EXPECT_FLOAT_EQ(x, 2.0f);
  // The first tween ends at 0.1 s, frame 6. The one built in its callback is not run in that same
  // frame; it starts on frame 7.
  std::vector<std::string> expected = {"y kill@6", "second start@7"};
  EXPECT_EQ(log, expected);
}

TEST(Eases, EveryEaseRunsFromZeroToOne) {
  // Walks the enum by value, so Linear must stay first and InOutBounce last for the loop to reach
  // every ease.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(Eases::Evaluate(e, 0), 0.0f, 1e-5f) << Eases::Name(e);
    EXPECT_NEAR(Eases::Evaluate(e, 1), 1.0f, 1e-5f) << Eases::Name(e);
  }
  EXPECT_GT(Eases::Evaluate(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots";
  EXPECT_LT(Eases::Evaluate(Ease::InOutBack, 0.1f), 0.0f) << "InOutBack dips first";
  // At half time, OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad gives 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_STREQ(Eases::Name(Ease::InOutBack), "InOutBack");
}

}  // namespace
