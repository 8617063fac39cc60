/*
 * Pins down the component life cycle: the order of callbacks within a frame, when destruction and
 * scene loads take effect, what outlives a scene change, and what a pause stops. Small components
 * write their callbacks to a shared log or act on the scene from Update; a test then runs whole
 * frames and compares the log. Clearing the log between steps keeps each comparison to the frames
 * just run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/single_instance.h"

using namespace engine;

namespace {

// Points at the running test's log, because components have no other way to reach the fixture; it
// has to be set before a Recorder is added, as Awake already writes through it.
std::vector<std::string>* gLog = nullptr;

class Recorder : public Component {
 public:
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Awake() override { gLog->push_back(id + ".Awake"); }
  void OnEnable() override { gLog->push_back(id + ".OnEnable"); }
  void Start() override { gLog->push_back(id + ".Start"); }
  void Update() override { gLog->push_back(id + ".Update"); }
  void OnDisable() override { gLog->push_back(id + ".OnDisable"); }
  void OnDestroy() override { gLog->push_back(id + ".OnDestroy"); }
};

// Adds a Recorder in the middle of a frame's updates, once only, to show when a component born
// there gets its first Start and Update.
class Spawner : public Component {
 public:
  void Update() override {
    if (!spawned) {
      spawned = true;
      gameObject().AddComponent<Recorder>("late");
    }
  }
  bool spawned = false;
};

class Killer : public Component {
 public:
  GameObject* victim = nullptr;
  void Update() override {
    if (victim) Destroy(victim);
    // Forgetting the victim makes the destroy a single request and leaves no pointer to a dead
    // object for the next frame.
    victim = nullptr;
  }
};

class Service : public Component {
 public:
  // Static, so it outlives a test; the test that uses it resets it first.
  static inline Handle<Service> Instance;
  void Awake() override { ClaimSingleInstance(this, Instance); }
};

}  // namespace

class ComponentTest : public CoreTest {
 protected:
  std::vector<std::string> log;
  void SetUp() override {
    CoreTest::SetUp();
    gLog = &log;
  }
  void TearDown() override {
    // The base teardown runs while gLog is still set, so any callback it triggers in a Recorder
    // has a log to write to.
    CoreTest::TearDown();
    gLog = nullptr;
  }
};

TEST_F(ComponentTest, CallbackOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>("a");
  go->AddComponent<Recorder>("b");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}))
      << "Awake and OnEnable run inside AddComponent";
  log.clear();
  Frames(2);
  // Both Starts come before the first Update, and the second frame brings no further Start.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
  log.clear();

  // Added during Update: no Update that frame, Start first thing next frame.
  go->AddComponent<Spawner>();
  // In this frame the spawner adds "late", whose Awake and OnEnable are logged at once; the clear
  // below drops them along with the updates of a and b.
  Frames(1);
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "a.Update", "b.Update", "late.Update"}));
}

TEST_F(ComponentTest, InactiveObjectDefersAwakeAndDisableStopsUpdate) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  // Adding to an inactive object logs nothing, not even Awake; activating it later delivers the
  // whole sequence in order.
  go->AddComponent<Recorder>("a");
  Frames(1);
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  log.clear();
  // The object itself stays active, so the missing Update in the next frame is due to the
  // component alone.
  go->GetComponent<Recorder>()->set_enabled(false);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(ComponentTest, DestroyWhileTheFrameIteratesTakesEffectAtTheEnd) {
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  auto* victimGo = GameObject::Create("victim");
  auto* child = GameObject::Create("child", victimGo);
  child->AddComponent<Recorder>("child");
  victimGo->AddComponent<Recorder>("victim");
  // Taken while the victim is alive, so the later check shows the handle itself noticing the
  // destruction.
  Handle<Recorder> handle = victimGo->GetComponent<Recorder>();
  Frames(1);  // both start; killer has no victim yet
  log.clear();
  killer->victim = victimGo;
  Frames(1);
  // The victim is after the killer in creation order: it is skipped once destroyed, and its
  // subtree gets OnDisable/OnDestroy at the end of the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"victim.OnDisable", "victim.OnDestroy", "child.OnDisable", "child.OnDestroy"}))
      << "order: the destroyed object, then its children";
  EXPECT_FALSE(handle) << "a handle reads null once the target is gone";
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  Frames(1);
}

TEST_F(ComponentTest, SceneChangeKeepsSurvivorsAndDropsTheRest) {
  SceneManager::Register(0, "A", [] { GameObject::Create("fromA")->AddComponent<Recorder>("a"); });
  SceneManager::Register(1, "B", [] { GameObject::Create("fromB"); });
  auto* keeper = GameObject::Create("keeper");
  // Only the parent is marked to survive; the child has to be carried along as part of its
  // subtree.
  GameObject::Create("keeperChild", keeper);
  DontDestroyOnLoad(keeper);
  SceneManager::LoadScene(0);
  Frames(1);
  ASSERT_NE(GameObject::Find("fromA"), nullptr);
  auto op = SceneManager::LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone) << "the load happens at the start of the next frame";
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(GameObject::Find("fromA"), nullptr);
  EXPECT_NE(GameObject::Find("fromB"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("keeperChild"), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroy"), log.end());
}

TEST_F(ComponentTest, SecondSingleInstanceDestroysItself) {
  Service::Instance.reset();
  auto* first = GameObject::Create("first")->AddComponent<Service>();
  auto* secondGo = GameObject::Create("second");
  // Awake runs inside this call and finds Instance already claimed, so the second object is
  // destroyed, gone once the frame has run.
  secondGo->AddComponent<Service>();
  Frames(1);
  EXPECT_EQ(Service::Instance.get(), first);
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  // Claiming the instance also marks its object to survive scene changes; the test never asks for
  // that itself.
  EXPECT_TRUE(first->gameObject().survivesSceneChange());
}

TEST_F(ComponentTest, TransformHierarchyKeepsWorldPose) {
  auto* parent = GameObject::Create("p");
  parent->transform().set_position({1, 2, 0});
  parent->transform().set_rotationZ(90);
  auto* child = GameObject::Create("c");
  child->transform().set_position({1, 3, 0});
  // With true the child keeps its world position (1,3) and its local one is recomputed: the offset
  // from the parent is (0,1), which turned back by 90 degrees gives (1,0).
  child->transform().SetParent(&parent->transform(), true);
  auto p = child->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  auto local = child->transform().localPosition();
  EXPECT_NEAR(local.x, 1, 1e-5) << "world (1,3) is one unit along the parent's rotated x";
  EXPECT_NEAR(local.y, 0, 1e-5);
  // Up starts as (0,1); a quarter turn counter-clockwise takes it to (-1,0).
  auto up = parent->transform().up();
  EXPECT_NEAR(up.x, -1, 1e-5);
  EXPECT_NEAR(up.y, 0, 1e-5);
  // Orbit a quarter turn counter-clockwise around the origin.
  auto* orbiter = GameObject::Create("o");
  orbiter->transform().set_position({2, 0, 0});
  // The orbit moves (2,0) to (0,2) and also turns the object itself by the same 90 degrees.
  orbiter->transform().RotateAround({0, 0, 0}, Vector3::forward(), 90);
  EXPECT_NEAR(orbiter->transform().position().x, 0, 1e-5);
  EXPECT_NEAR(orbiter->transform().position().y, 2, 1e-5);
  EXPECT_NEAR(orbiter->transform().rotationZ(), 90, 1e-4);
}

TEST_F(ComponentTest, PausedAppRunsNoFramesUntilResumed) {
  class Pausable : public Component {
   public:
    int updates = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  };
  auto* c = GameObject::Create("p")->AddComponent<Pausable>();
  Frames(2);
  double gameTime = Time::time;
  Loop::SetPaused(true);
  Frames(5);
  EXPECT_EQ(c->updates, 2) << "no Update while paused";
  EXPECT_DOUBLE_EQ(Time::time, gameTime) << "game time stands still while paused";
  Loop::SetPaused(false);
  // One frame adds one update, 2 to 3: the five frames asked for during the pause are not made up.
  Frames(1);
  EXPECT_EQ(c->updates, 3);
  // One callback for each change of state, none for the frames in between.
  EXPECT_EQ(c->pauses, (std::vector<bool>{true, false}));
}
