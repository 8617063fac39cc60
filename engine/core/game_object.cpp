/*
 * Builds scene objects, hands their ownership to the registry and drives the Awake, OnEnable and
 * OnDisable callbacks of their components. Attaching a component and switching an object on or off
 * both go through per-component flags, which keep a callback from running twice. Whether an object
 * is active depends on its whole parent chain, so the answer is cached against a generation
 * counter shared by all objects. The searches walk the registry and skip objects that are inactive
 * or being destroyed.
 */
#include "engine/core/game_object.h"

#include "engine/core/routine.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject* GameObject::CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject());
  go->name_ = std::move(name);
  Transform* t = transform.get();
  t->gameObject_ = go.get();
  // The transform skips Attach, so it is marked as awoken here and a later activation does not
  // call its Awake.
  t->awoken_ = true;
  go->transform_ = t;
  go->components_.push_back(std::move(transform));
  // Ownership moves to the registry here and `go` is empty afterwards; only the raw pointer may be
  // used from this point.
  GameObject* raw = ObjectRegistry::Adopt(std::move(go));
  if (parent) t->SetParent(parent, false);
  return raw;
}

// Starts at 1 while each object's cached generation starts at 0, so the first query walks the
// parents.
uint64_t GameObject::hierarchyGeneration = 1;

bool GameObject::activeInHierarchy() const {
  // Asked for every component every frame: found once and kept until an object is switched on
  // or off or moved to another parent anywhere.
  if (activeGeneration_ == hierarchyGeneration) return activeInHierarchy_;
  bool active = true;
  for (const Transform* t = transform_; t && active; t = t->parent()) active = t->gameObject().activeSelf_;
  activeInHierarchy_ = active;
  activeGeneration_ = hierarchyGeneration;
  return active;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The old state has to be read before the flag changes, and the counter moved before the new
  // state is read, or the cache would answer with the old one. Under an inactive parent both are
  // false, so no callbacks run.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  ++hierarchyGeneration;
  bool now = activeInHierarchy();
  if (was != now) SetHierarchyActive(now);
}

void GameObject::SetHierarchyActive(bool nowActive) {
  // Components first, then children that are themselves active.
  for (size_t i = 0; i < components_.size(); ++i) {
    // A callback may add a component and reallocate the vector, so the loop goes by index and
    // holds the component itself, which does not move.
    Component* c = components_[i].get();
    if (c->isDestroying()) continue;
    if (nowActive) {
      if (!c->awoken_) {
        // Each flag is set before its callback, so a callback that switches the object again does
        // not run it a second time.
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    } else {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      Routines::StopAll(c);
    }
  }
  // The children as they are now (callbacks may reparent), on a stack kept between calls (and
  // shared by the nested ones): switching a level chunk on or off allocates nothing.
  static std::vector<Transform*> stack;
  // Each call uses only the entries from `from` up. With three children at 0 to 2, a nested call
  // starts at 3 and cuts the stack back to 3 when done. Entries are read by index because nested
  // calls may reallocate the stack.
  const size_t from = stack.size();
  stack.insert(stack.end(), transform_->children().begin(), transform_->children().end());
  const size_t to = stack.size();
  for (size_t i = from; i < to; ++i)
    if (stack[i]->gameObject().activeSelf_) stack[i]->gameObject().SetHierarchyActive(nowActive);
  stack.resize(from);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ObjectRegistry::Register(raw);
  // On an inactive object both callbacks wait for the first activation.
  if (activeInHierarchy() && !isDestroying()) {
    raw->awoken_ = true;
    raw->Awake();
    // Everything is tested again because Awake may have disabled or destroyed the component,
    // switched the object off, or already caused OnEnable by toggling the enabled flag.
    if (raw->enabled_ && !raw->isDestroying() && !raw->enabledCalled_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
}

namespace {

// First live, active object that `match` accepts, or null.
GameObject* FindActive(const std::function<bool(const GameObject&)>& match) {
  GameObject* found = nullptr;
  ObjectRegistry::ForEachObject([&](GameObject* o) {
    // Returning true continues the walk and false ends it.
    if (o->isDestroying() || !o->activeInHierarchy() || !match(*o)) return true;
    found = o;
    return false;
  });
  return found;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  return FindActive([name](const GameObject& o) { return o.name() == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindActive([tag](const GameObject& o) { return o.tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ObjectRegistry::ForEachObject([&](GameObject* o) {
    if (o->tag == tag && !o->isDestroying() && o->activeInHierarchy()) out.push_back(o);
    return true;
  });
  return out;
}

std::vector<GameObject*> GameObject::AllRoots() { return ObjectRegistry::Roots(); }

bool GameObject::survivesSceneChange() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().dontDestroyOnLoad_;
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // survivesSceneChange reads only the root's flag, so a mark on a child would have no effect; the
  // object becomes a root first.
  if (go->transform().parent()) go->transform().SetParent(nullptr, true);
  go->dontDestroyOnLoad_ = true;
}

}  // namespace engine
