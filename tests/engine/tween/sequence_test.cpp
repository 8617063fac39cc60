/*
 * Checks how a Sequence lays its steps on one timeline and plays them as a unit. Tests build a
 * sequence, advance it with Frames, then compare the recorded "<what>@<frame>" marks with frames
 * worked out by hand from the step times. Where no length is given, a frame lasts 1/60 s. The
 * tweens hold references to local floats, so those variables must live for as long as frames still
 * run the sequence.
 */
#include <gtest/gtest.h>

#include "tween_fixture.h"

using namespace engine;

namespace {

// A linear float tween of `value` from 0 to 1 that logs its start and completion.
Tween Step(float& value, float seconds, std::function<void()> started, std::function<void()> done) {
  // Callers pass uninitialised floats, and the getter reads the value as the tween's start, so it
  // must be set first.
  value = 0;
  return Tween::ToFloat([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, seconds)
      .SetEase(Ease::Linear)
      .OnStart(std::move(started))
      .OnComplete(std::move(done));
}

class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, PrependAppendAndJoinPlaceStepsOnOneTimeline) {
  float a, b, c, d;
  Sequence s = Sequence::Create();
  s.Append(Step(a, 0.5f, Mark("A+"), Mark("A-")));   // A 0.00 .. 0.50
  s.Prepend(Step(b, 0.25f, Mark("B+"), Mark("B-")));  // B 0.00 .. 0.25, A moves to 0.25 .. 0.75
  s.Join(Step(c, 0.1f, Mark("C+"), Mark("C-")));      // C with B: 0.00 .. 0.10
  s.Append(Step(d, 0.3f, Mark("D+"), Mark("D-")));    // D 0.75 .. 1.05
  s.OnComplete(Mark("S-"));
  // B 0.25 + A 0.5 + D 0.3 = 1.05. C adds nothing because it runs alongside B.
  EXPECT_FLOAT_EQ(s.Duration(), 1.05f);

  // Frames of 0.05 s: frame k has played 0.05 k seconds.
  Frames(10, 0.05);
  EXPECT_FLOAT_EQ(a, 0.5f) << "A is half way at 0.5 s";
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(d, 0.0f) << "D has not started";
  Frames(15, 0.05);
  // Boundary time divided by 0.05 gives the frame: B ends at 0.25 s, frame 5, and A ends at 0.75
  // s, frame 15. Where one step ends as another starts, the ending is logged first, and the
  // sequence's own completion comes after that of its last step.
  std::vector<std::string> expected = {"B+@1", "C+@1", "C-@2", "B-@5", "A+@5", "A-@15", "D+@15", "D-@21", "S-@21"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(s.IsActive()) << "auto-killed after completion";
}

TEST_F(SequenceTest, EmptySequenceCompletesAtItsNextUpdateNotWhenBuilt) {
  Sequence s = Sequence::Create();
  s.OnStart(Mark("start")).OnComplete(Mark("complete")).OnKill(Mark("kill"));
  EXPECT_TRUE(log.empty()) << "nothing runs inside the call that builds it";
  EXPECT_TRUE(s.IsActive());
  Frames(1);
  std::vector<std::string> expected = {"start@1", "complete@1", "kill@1"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, IntervalsCallbacksAndInsert) {
  float a;
  Sequence s = Sequence::Create();
  s.AppendInterval(0.2f);
  s.Append(Step(a, 0.2f, Mark("A+"), Mark("A-")));  // 0.2 .. 0.4
  s.InsertCallback(0.1f, Mark("cb"));
  s.PrependInterval(0.1f);                                 // everything moves by 0.1
  s.AppendCallback(Mark("end"));
  // After the prepend, the callback sits at 0.2 s and A runs from 0.3 to 0.5 s. The end callback
  // takes no time, so it fires at 0.5 s, on frame 10 right after A completes.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Frames(12, 0.05);
  std::vector<std::string> expected = {"cb@4", "A+@6", "A-@10", "end@10"};
  EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, StepsReadTheirStartValueWhenTheyStart) {
  // The second step starts from where the first left the value, not from the value at build time.
  GameObject* go = GameObject::Create("Box");
  Transform& t = go->transform();
  Sequence s = Sequence::Create();
  s.Append(Tween::LocalMove(t, {10, 0, 0}, 0.5f).SetEase(Ease::Linear));
  s.Append(Tween::LocalMove(t, {10, 20, 0}, 0.5f).SetEase(Ease::Linear));
  Frames(45, 1.0 / 60);
  // 45 frames are 0.75 s, half way through the second step. Had that step taken its start at build
  // time, x would be going from 0 to 10 and stand at 5 here.
  EXPECT_NEAR(t.localPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(t.localPosition().y, 10.0f, 1e-3f);
  Frames(20, 1.0 / 60);
  EXPECT_EQ(t.localPosition(), (Vector3{10, 20, 0}));
}

TEST_F(SequenceTest, RestartLoopsRewindEveryStepIncrementalCarriesOn) {
  struct Case {
    LoopType type;
    float afterTwoLoops;
  };
  for (Case c : {Case{LoopType::Restart, 1.0f}, Case{LoopType::Incremental, 2.0f}}) {
    float x = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::ToFloat([&x] { return x; }, [&x](float v) { x = v; }, 1.0f, 0.5f).SetEase(Ease::Linear));
    s.SetLoops(2, c.type);
    // Both types are 0.5 into their second pass. Restart begins again from 0 and gives 0.5, while
    // Incremental adds the first pass's gain of 1 and gives 1.5.
    Frames(15, 0.05);  // 0.75 s: half of the second loop
    EXPECT_FLOAT_EQ(x, c.type == LoopType::Restart ? 0.5f : 1.5f) << "loop type " << static_cast<int>(c.type);
    Frames(10, 0.05);
    EXPECT_FLOAT_EQ(x, c.afterTwoLoops) << "loop type " << static_cast<int>(c.type);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsStepsAndAStepCannotBeKilledAlone) {
  float a;
  Tween step = Step(a, 1.0f, Mark("A+"), Mark("A-"));
  step.OnKill(Mark("A kill"));
  Sequence s = Sequence::Create();
  s.Append(step);
  Frames(3);
  // Once appended, the step ignores a kill through its own handle; only the sequence's kill below
  // reaches it.
  step.Kill();
  EXPECT_TRUE(step.IsActive()) << "a step belongs to its sequence";
  s.Kill();
  EXPECT_FALSE(step.IsActive());
  // The step's kill callback runs but "A-" is absent: killing the sequence does not complete its
  // steps.
  std::vector<std::string> expected = {"A+@1", "A kill@3"};
  EXPECT_EQ(log, expected);
}

}  // namespace
