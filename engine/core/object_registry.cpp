/*
 * Owns every game object and keeps the flat component list that start, update and broadcast passes
 * walk. Destruction has two steps: Destroy marks and queues, then FlushDestroyed runs the
 * callbacks and frees the memory, so pointers stay usable for the rest of the frame. Loop::Frame
 * calls StartPending, UpdateAll and FlushDestroyed in that order. A removed component leaves a
 * null in the list, so passes that go by index keep their place until a flush closes the gaps. The
 * shared state has no locking.
 */
#include "engine/core/object_registry.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {
namespace {

struct Registry {
  std::vector<std::unique_ptr<GameObject>> objects;  // owns every game object
  std::vector<GameObject*> roots;                    // root objects in creation order
  std::vector<Component*> updateList;                // creation order; null once removed
  std::vector<Component*> pendingStart;
  std::vector<Object*> pendingDestroy;
  bool updateListHasHoles = false;
  int liveComponents = 0;
};

Registry& R() {
  static Registry r;
  return r;
}

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform().children()) CollectSubtree(&c->gameObject(), out);
}

}  // namespace

// Null and already marked objects are ignored, so a second call in the same frame queues nothing.
// A game object takes its whole subtree with it; a component goes alone.
void Destroy(Object* object) {
  if (!object || object->isDestroying()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    ObjectRegistry::MarkDestroying(go);
    R().pendingDestroy.push_back(go);
    return;
  }
  if (dynamic_cast<Transform*>(object)) {
    Debug::LogError("Destroying the transform component is not allowed; destroy its game object instead.");
    return;
  }
  ObjectRegistry::MarkForDestroy(object);
}

// Marks children and components at once but queues nothing. A later Destroy on a child is then a
// no-op, and UpdateAll skips the whole subtree in the same frame.
void ObjectRegistry::MarkDestroying(GameObject* go) {
  std::vector<GameObject*> sub;
  CollectSubtree(go, sub);
  for (GameObject* g : sub) {
    g->destroying_ = true;
    for (auto& c : g->components()) {
      c->destroying_ = true;
      Routines::StopAll(c.get());  // a doomed object runs no more routine code
    }
  }
}

void ObjectRegistry::MarkForDestroy(Object* o) {
  o->destroying_ = true;
  if (auto* c = dynamic_cast<Component*>(o)) Routines::StopAll(c);
  R().pendingDestroy.push_back(o);
}

// Puts the component in both lists. UpdateAll ignores it until StartPending has set started_, so
// Start comes before the first Update.
void ObjectRegistry::Register(Component* c) {
  auto& r = R();
  r.updateList.push_back(c);
  r.pendingStart.push_back(c);
  ++r.liveComponents;
}

// Starts what is ready and packs the rest to the front in place. Say A is inactive, B is ready,
// and B's Start adds C: A stays at 0, C moves to 1, and C gets its turn on the next call. Access
// is by index because a Start that registers components can reallocate the vector.
void ObjectRegistry::StartPending() {
  auto& r = R();
  size_t n = r.pendingStart.size();
  size_t keep = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = r.pendingStart[i];
    if (!c || c->isDestroying()) continue;
    if (!c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
      continue;
    }
    if (!c->started_) r.pendingStart[keep++] = c;
  }
  // Components added during these Start calls were appended after n.
  for (size_t i = n; i < r.pendingStart.size(); ++i) r.pendingStart[keep++] = r.pendingStart[i];
  r.pendingStart.resize(keep);
}

void ObjectRegistry::UpdateAll() {
  auto& r = R();
  // The count is taken up front, so a component registered by an Update waits for a later pass.
  size_t n = r.updateList.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = r.updateList[i];
    if (!c || !c->started_ || c->isDestroying() || !c->enabled_) continue;
    if (!c->gameObject_->activeInHierarchy()) continue;
    c->Update();
  }
}

// Runs the closing callbacks and unlinks the component; the caller frees it. OnDisable runs only
// if the component is still in its enabled state, and OnDestroy only if it had awoken. Routines
// are stopped after OnDisable, so one started there is stopped too.
void ObjectRegistry::FinishComponent(Component* c) {
  auto& r = R();
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  Routines::StopAll(c);
  if (c->awoken_) c->OnDestroy();
  auto it = std::find(r.updateList.begin(), r.updateList.end(), c);
  if (it != r.updateList.end()) {
    *it = nullptr;
    r.updateListHasHoles = true;
  }
  std::replace(R().pendingStart.begin(), R().pendingStart.end(), c, static_cast<Component*>(nullptr));
  --R().liveComponents;
}

void ObjectRegistry::DestroyGameObjectNow(GameObject* go) {
  auto& r = R();
  std::vector<GameObject*> sub;
  CollectSubtree(go, sub);
  // Callbacks first, for the whole subtree, while every object still exists.
  for (GameObject* g : sub) {
    // The size is read again on each pass, so a component added by one of these callbacks is
    // finished as well.
    for (size_t i = 0; i < g->components().size(); ++i) {
      Component* c = g->components()[i].get();
      if (dynamic_cast<Transform*>(c)) continue;
      FinishComponent(c);
    }
  }
  // Detach the top from its parent (children go with it), then free every object.
  Transform& t = go->transform();
  if (t.parent()) {
    auto& siblings = const_cast<std::vector<Transform*>&>(t.parent()->children());
    std::erase(siblings, &t);
  } else {
    std::erase(r.roots, go);
  }
  for (GameObject* g : sub) {
    --r.liveComponents;  // the transform
    auto it = std::find_if(r.objects.begin(), r.objects.end(), [g](auto& p) { return p.get() == g; });
    if (it != r.objects.end()) {
      // Takes the object out of the list before its destructor runs, so code called from there
      // finds the vector whole.
      auto doomed = std::move(*it);
      r.objects.erase(it);
      doomed.reset();
    }
  }
}

void ObjectRegistry::FlushDestroyed() {
  auto& r = R();
  for (int guard = 0; guard < 16 && !r.pendingDestroy.empty(); ++guard) {
    // Callbacks may call Destroy and append to the queue, so each round works on a batch moved out
    // of it. If A's OnDestroy destroys B, B goes in round two. After 16 rounds the rest waits for
    // the next flush, which keeps objects that spawn and destroy each other from looping forever.
    auto batch = std::move(r.pendingDestroy);
    r.pendingDestroy.clear();
    for (Object* o : batch) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        // Skip objects already freed as part of a destroyed parent.
        bool live = std::any_of(r.objects.begin(), r.objects.end(), [go](auto& p) { return p.get() == go; });
        if (live) DestroyGameObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        GameObject* owner = &c->gameObject();
        bool live = std::any_of(r.objects.begin(), r.objects.end(), [owner](auto& p) { return p.get() == owner; });
        if (!live) continue;
        FinishComponent(c);
        auto& comps = const_cast<std::vector<std::unique_ptr<Component>>&>(owner->components());
        std::erase_if(comps, [c](auto& p) { return p.get() == c; });
      }
    }
  }
  if (r.updateListHasHoles) {
    std::erase(r.updateList, nullptr);
    r.updateListHasHoles = false;
  }
}

void ObjectRegistry::DestroyScene() {
  auto& r = R();
  FlushDestroyed();
  // A copy, because DestroyGameObjectNow erases from r.roots during the loop.
  auto roots = r.roots;
  for (GameObject* go : roots) {
    if (go->survivesSceneChange()) continue;
    MarkDestroying(go);
    DestroyGameObjectNow(go);
  }
  FlushDestroyed();
}

// Unlike DestroyScene, this also takes objects that survive a scene change.
void ObjectRegistry::DestroyAll() {
  auto& r = R();
  FlushDestroyed();
  auto roots = r.roots;
  for (GameObject* go : roots) {
    MarkDestroying(go);
    DestroyGameObjectNow(go);
  }
  FlushDestroyed();
  r.pendingStart.clear();
  std::erase(r.updateList, nullptr);
}

// Reaches active, enabled components even if their Start hasn't run yet.
void ObjectRegistry::BroadcastPause(bool paused) {
  auto& r = R();
  size_t n = r.updateList.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = r.updateList[i]; c && !c->isDestroying() && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void ObjectRegistry::BroadcastFocus(bool focused) {
  auto& r = R();
  size_t n = r.updateList.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = r.updateList[i]; c && !c->isDestroying() && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
}

// Inactive and disabled components are told too, unlike the pause and focus broadcasts. Loop::Run
// calls this before Shutdown, while the objects still exist.
void ObjectRegistry::BroadcastQuit() {
  auto& r = R();
  size_t n = r.updateList.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = r.updateList[i]; c && !c->isDestroying()) c->OnApplicationQuit();
}

// Takes ownership and lists the object as a root. The returned pointer stays valid as the list
// grows, since only the owning pointers move. Components already present, such as the transform,
// are counted here; later ones are counted by Register.
GameObject* ObjectRegistry::Adopt(std::unique_ptr<GameObject> go) {
  auto& r = R();
  GameObject* raw = go.get();
  r.liveComponents += static_cast<int>(raw->components().size());
  r.objects.push_back(std::move(go));
  r.roots.push_back(raw);
  return raw;
}

// Stops when fn returns false. fn must not create objects: Adopt would grow the vector under this
// loop.
void ObjectRegistry::ForEachObject(const std::function<bool(GameObject*)>& fn) {
  for (auto& o : R().objects)
    if (!fn(o.get())) return;
}

int ObjectRegistry::LiveComponentCount() { return R().liveComponents; }

const std::vector<GameObject*>& ObjectRegistry::Roots() { return R().roots; }

// Adding an object twice has no effect; a new entry goes to the end.
void ObjectRegistry::AddRoot(GameObject* go) {
  if (std::find(R().roots.begin(), R().roots.end(), go) == R().roots.end()) R().roots.push_back(go);
}

void ObjectRegistry::RemoveRoot(GameObject* go) { std::erase(R().roots, go); }

// Stops when fn returns false. includeInactive concerns the game object only: a disabled component
// on an active object is visited either way. The size is read on each pass, so components
// registered by fn are visited too.
void ObjectRegistry::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) {
  auto& r = R();
  for (size_t i = 0; i < r.updateList.size(); ++i) {
    Component* c = r.updateList[i];
    if (!c || c->isDestroying()) continue;
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (!fn(c)) return;
  }
}

}  // namespace engine
