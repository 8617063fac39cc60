/*
 * Checks the order in which an event list calls its listeners, what an Invoke does when a listener
 * edits the list, and how a listener bound to a component ends with it. The tests record calls in
 * a captured string or counter and also check the listener count, so calls made and entries kept
 * are verified separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/loop.h"

using engine::EventList;

TEST(EventListTest, OrderAndRemoveAllKeepsDesignTimeListeners) {
  EventList<> list;
  std::string trace;
  list.AddListener([&] { trace += "c1 "; });
  list.AddPersistentListener([&] { trace += "d1 "; });
  list.AddListener([&] { trace += "c2 "; });
  list.Invoke();
  EXPECT_EQ(trace, "d1 c1 c2 ") << "design-time listeners first, then code ones, each in order";
  list.RemoveAllListeners();
  trace.clear();
  list.Invoke();
  EXPECT_EQ(trace, "d1 ");
  EXPECT_EQ(list.GetListenerCount(), 1);
}

TEST(EventListTest, ChangingTheListWhileInvokingIsSafe) {
  EventList<int> list;
  std::string trace;
  int second = 0;
  list.AddListener([&](int v) {
    trace += "a" + std::to_string(v) + " ";
    list.RemoveAllListeners();                         // removes itself and the next one
    // Still reads the running closure's captures after its own entry was removed, so the list has
    // to keep that callable alive until it returns.
    list.AddListener([&](int w) { trace += "new" + std::to_string(w) + " "; });
  });
  second = list.AddListener([&](int) { trace += "b "; });
  list.Invoke(1);
  EXPECT_EQ(trace, "a1 ") << "removed listeners are not called, added ones wait for the next Invoke";
  trace.clear();
  list.Invoke(2);
  EXPECT_EQ(trace, "new2 ");
  list.RemoveListener(second);  // already gone: harmless
  EXPECT_EQ(list.GetListenerCount(), 1);
}

namespace {
class Owner : public engine::Component {};
}  // namespace

TEST(EventListTest, AListenerWithAnOwnerGoesWithItsOwner) {
  engine::Loop::ResetForTests();
  EventList<int> longLived;  // outlives the scene, like a service's list
  auto* owner = engine::GameObject::Create("SceneThing")->AddComponent<Owner>();
  int calls = 0;
  // Naming the owner ties this entry to the component. The first Invoke(1) adds 1 here and 100
  // below, giving 101; after the destruction only the 100 is added, giving 201.
  longLived.AddListener(*owner, [&calls, owner](int v) {
    if (owner->enabled()) calls += v;
  });
  longLived.AddListener([&calls](int) { calls += 100; });
  longLived.Invoke(1);
  EXPECT_EQ(calls, 101);
  EXPECT_EQ(longLived.GetListenerCount(), 2);
  engine::Destroy(&owner->gameObject());
  engine::Loop::Frame(1.0 / 60);  // destruction takes effect at the end of the frame
  longLived.Invoke(1);            // would touch the dead component if it were still called
  EXPECT_EQ(calls, 201) << "only the listener without an owner ran";
  EXPECT_EQ(longLived.GetListenerCount(), 1);
  engine::Loop::ResetForTests();
}
