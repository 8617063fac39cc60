// Component: the unit of behaviour attached to a GameObject. The engine calls its callbacks:
// Awake inside AddComponent (or at the object's first activation), OnEnable/OnDisable, Start
// before the first Update, Update once per frame in creation order, OnDestroy at the end of the
// frame Destroy was called in, OnApplicationPause around a minimise, and the physics callbacks
// after each physics step.
//   class Spinner : public Component { void Update() override { transform().Rotate(90 * Time::deltaTime); } };
//   go->AddComponent<Spinner>();
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const override;

  bool enabled() const { return enabled_; }
  // Enables or disables; OnEnable/OnDisable run when the object is active.
  void set_enabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component (runs it until its first wait). Refused with a
  // warning when the object is inactive.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Callbacks; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class ObjectRegistry;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool wantsUpdate_ = true;
};

// Destroys an object at the end of this frame (a GameObject with its children and components).
void Destroy(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }

}  // namespace engine
