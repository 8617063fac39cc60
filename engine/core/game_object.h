// GameObject: a named scene object with a tag, a layer, an active flag, a Transform (or
// RectTransform), children and components. Objects belong to the loaded scene and are
// destroyed when another scene loads, unless marked to survive (DontDestroyOnLoad).
// Pointers returned here stay valid until the object is destroyed; hold a Handle<> across frames.
//   GameObject* go = GameObject::Create("Planet", parent);
//   auto* sr = go->AddComponent<SpriteRenderer>();
//   GameObject* ui = GameObject::Create<RectTransform>("Panel", canvas);
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_registry.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject : public Object {
 public:
  ~GameObject() override;

  // Creates an active object under `parent` (null: a root object), with transform type T.
  template <class T = Transform>
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  static GameObject* Create(std::string name, GameObject* parent) {
    return Create<Transform>(std::move(name), parent ? &parent->transform() : nullptr);
  }

  const std::string& name() const override { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::string tag = "Untagged";
  int layer = 0;
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activates or deactivates; components of the subtree get OnEnable/OnDisable, and
  // deactivation stops their routines.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }

  // Adds a component; its Awake (and OnEnable) run inside this call when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // First T on this object or its descendants (depth first); inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First active object with this name / tag, or null.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Every live root object (tests, tools).
  static std::vector<GameObject*> AllRoots();

  bool survivesSceneChange() const;

 private:
  friend class ObjectRegistry;
  friend class Component;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject*);
  GameObject() = default;
  // Moves on whenever any object is switched on or off or changes parent.
  static uint64_t hierarchyGeneration;
  static GameObject* CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
  void Attach(std::unique_ptr<Component> c);
  void SetHierarchyActive(bool nowActive);

  std::string name_;
  bool activeSelf_ = true;
  // activeInHierarchy as last found, while hierarchyGeneration has not moved on since.
  mutable bool activeInHierarchy_ = true;
  mutable uint64_t activeGeneration_ = 0;
  bool dontDestroyOnLoad_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Marks a root object (and so its children) to survive scene changes. Reparents a child to root.
void DontDestroyOnLoad(GameObject* go);

// First component of type T among all active objects, or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

template <class T>
GameObject* GameObject::Create(std::string name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, T>);
  return CreateWith(std::move(name), std::make_unique<T>(), parent);
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ObjectRegistry::ForEachComponent(includeInactive, [&](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;  // keep going until found
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ObjectRegistry::ForEachComponent(includeInactive, [&](Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace engine
