/*
 * Drives coroutines frame by frame and checks on which frame each kind of wait ends, how a parent
 * resumes after a child, and what stops a routine early. A routine runs at once inside
 * StartCoroutine up to its first unfinished wait; Frames() then advances the loop that resumes it.
 * Routines report through pointers to the test's locals, usually with Time::frameCount, so those
 * locals must outlive the routine. Tests that loop over cases reset the loop before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

using namespace engine;

namespace {

// StartCoroutine is called on a component, so this empty one serves as the routines' owner.
class Host : public Component {};

struct WaitCase {
  const char* name;
  float timeScale;
  double frameTime;
  int expectedFrame;  // frame on which the routine gets past its wait
};

// Writes the frame number once, after the wait. A kind other than 0 or 1 waits for nothing and
// marks the frame it was started on.
Routine WaitThenMark(int kind, float seconds, int64_t* doneFrame) {
  switch (kind) {
    case 0: co_await WaitForSeconds{seconds}; break;
    case 1: co_await WaitForSecondsRealtime{seconds}; break;
  }
  *doneFrame = Time::frameCount;
}

}  // namespace

// The expected frame is the start frame plus the frames needed to fill 0.5 s: at 1/60 s that is 1
// + 30 = 31, at 0.1 s it is 1 + 5 = 6.
TEST_F(CoreTest, TimeWaitsFollowGameOrRealTime) {
  // kind 0 = game time, kind 1 = real time; 0.5 s waits started on frame 1.
  struct Case {
    int kind;
    float timeScale;
    double dt;
    int64_t expected;
  } cases[] = {
      {0, 1.0f, 1.0 / 60, 31},   // 30 frames of 1/60 s after the start frame
      {1, 1.0f, 1.0 / 60, 31},
      {1, 0.001f, 1.0 / 60, 31}, // real time ignores the time scale
      {0, 1.0f, 0.1, 6},
      {1, 0.001f, 0.1, 6},
  };
  for (auto& c : cases) {
    Loop::ResetForTests();
    Time::timeScale = c.timeScale;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int64_t done = -1;
    // One frame passes first so that the routine starts on frame 1, the base of the expected
    // numbers.
    Frames(1, c.dt);
    host->StartCoroutine(WaitThenMark(c.kind, 0.5f, &done));
    // More frames than any case needs; a wait that ends late still leaves its real frame number in
    // the failure message, and -1 means it never ended.
    Frames(200, c.dt);
    EXPECT_EQ(done, c.expected) << "kind " << c.kind << " scale " << c.timeScale << " dt " << c.dt;
  }
  // Game time at 0.001 scale: 0.5 s takes 500 s of real time.
  Loop::ResetForTests();
  Time::timeScale = 0.001f;
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int64_t done = -1;
  host->StartCoroutine(WaitThenMark(0, 0.5f, &done));
  // 300 frames of 1/60 s are 5 s of real time but only 0.005 s of game time at this scale.
  Frames(300, 1.0 / 60);
  EXPECT_EQ(done, -1) << "a game-time wait must not end in 5 s of real time at scale 0.001";
}

TEST_F(CoreTest, FrameWaitsResumeAtTheirStage) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  bool flag = false;
  // State comes in as parameters because a coroutine copies those into its own frame, while a
  // lambda's captures stay in the closure object.
  auto routine = [](std::vector<std::string>* log, bool* flag) -> Routine {
    log->push_back("start@" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log->push_back("next@" + std::to_string(Time::frameCount));
    co_await WaitForEndOfFrame{};
    log->push_back("eof@" + std::to_string(Time::frameCount));
    co_await WaitForFixedUpdate{};
    log->push_back("physics@" + std::to_string(Time::frameCount));
    co_await WaitUntil{[flag] { return *flag; }};
    log->push_back("until@" + std::to_string(Time::frameCount));
  };
  Frames(1);
  host->StartCoroutine(routine(&log, &flag));
  Frames(1);  // frame 2: next-frame wait ends, then end-of-frame in the same frame
  // 1/60 s per frame is less than one 0.02 s physics step: after frame 2's step the next is on frame 3.
  Frames(2);
  Frames(3);
  // Frames 5 to 7 ran with the flag still false, so the log must not have grown past the physics
  // entry. With the flag set, the next frame is 8.
  EXPECT_EQ(log.size(), 4u);
  flag = true;
  Frames(1);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "start@1");
  EXPECT_EQ(log[1], "next@2");
  EXPECT_EQ(log[2], "eof@2");
  EXPECT_EQ(log[3], "physics@3");
  EXPECT_EQ(log[4], "until@8");
}

TEST_F(CoreTest, AwaitingAChildRoutine) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  auto instant = [](std::vector<std::string>* log) -> Routine {
    log->push_back("instant");
    co_return;
  };
  // Started on frame 1, its two waits end on frame 3, and the parent is expected to go on within
  // that same frame.
  auto slow = [](std::vector<std::string>* log) -> Routine {
    log->push_back("slow-begin");
    co_await NextFrame{};
    co_await NextFrame{};
    log->push_back("slow-end@" + std::to_string(Time::frameCount));
  };
  // Captures the two child lambdas by reference, which works because this closure and both
  // children are locals that live until the routine has finished.
  auto parent = [&](std::vector<std::string>* log) -> Routine {
    // Many children that end at once must not grow the stack.
    for (int i = 0; i < 10000; ++i) co_await [](int) -> Routine { co_return; }(i);
    co_await instant(log);
    log->push_back("after-instant");
    co_await slow(log);
    log->push_back("after-slow@" + std::to_string(Time::frameCount));
  };
  Frames(1);
  host->StartCoroutine(parent(&log));
  Frames(5);
  std::vector<std::string> expected = {"instant", "after-instant", "slow-begin", "slow-end@3", "after-slow@3"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Routines::Count(), 0);
}

// Every way of stopping must leave exactly 3 ticks: one during StartCoroutine and one in each of
// the two frames after it. The five further frames would raise the count if the routine were still
// resumed.
TEST_F(CoreTest, RoutinesStopWithTheirOwner) {
  struct Case {
    const char* how;
  } cases[] = {{"StopCoroutine"}, {"StopAllCoroutines"}, {"Destroy"}, {"Deactivate"}, {"StopFromInside"}};
  for (auto& c : cases) {
    Loop::ResetForTests();
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int ticks = 0;
    std::string how = c.how;
    auto counter = [](int* ticks, Host* host, bool stopSelf) -> Routine {
      while (true) {
        ++*ticks;
        // Stops the routine while it is running: the body still goes on to the next co_await, and
        // must not be resumed from there.
        if (stopSelf && *ticks == 3) host->StopAllCoroutines();
        co_await NextFrame{};
      }
    };
    RoutineId id = host->StartCoroutine(counter(&ticks, host, how == "StopFromInside"));
    Frames(2);
    if (how == "StopCoroutine") host->StopCoroutine(id);
    if (how == "StopAllCoroutines") host->StopAllCoroutines();
    if (how == "Destroy") Destroy(go);
    if (how == "Deactivate") go->SetActive(false);
    Frames(5);
    EXPECT_EQ(ticks, 3) << how;
    EXPECT_FALSE(Routines::IsRunning(id)) << how;
  }
}

TEST_F(CoreTest, StartCoroutineOnInactiveObjectIsRefused) {
  auto* go = GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  LogCapture cap;
  bool ran = false;
  auto r = [](bool* ran) -> Routine {
    *ran = true;
    co_return;
  };
  // The refusal shows in three ways: the returned id tests false, the body never runs, and a
  // message is logged.
  EXPECT_FALSE(host->StartCoroutine(r(&ran)));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(cap.ContainsFragment("is inactive"));
}

TEST_F(CoreTest, WaitUntilWithCapturesEndsCleanly) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  auto flag = std::make_shared<bool>(false);
  std::string result;
  auto r = [](std::shared_ptr<bool> flag, std::string* out) -> Routine {
    std::string local = "a fairly long string that lives on the heap";
    co_await WaitUntil{[flag] { return *flag; }};
    *out = local;
  };
  host->StartCoroutine(r(flag, &result));
  Frames(2);
  *flag = true;
  Frames(2);
  EXPECT_EQ(result, "a fairly long string that lives on the heap");
  // The parameter and the copy inside the WaitUntil predicate each held a reference; only the
  // test's own may remain.
  EXPECT_EQ(flag.use_count(), 1) << "the finished routine released its captures";
}
