// Base of everything that lives in a scene (game objects and components), and Handle<T>, the
// weak reference that other objects, routines and tweens hold: it reads as null once its target
// is destroyed, so a holder that outlives its target finds out instead of crashing.
//   Handle<Planet> planet = hitPlanet;     ...    if (planet) planet->Explode();
#pragma once
#include <memory>
#include <string>

namespace engine {

struct LifeToken {};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const;
  // True once Destroy was called (the object goes away at the end of the frame).
  bool isDestroying() const { return destroying_; }
  // The token that handles watch; reset when the object dies.
  std::weak_ptr<LifeToken> life() const { return life_; }

 protected:
  friend class GameObject;
  friend class ObjectRegistry;
  bool destroying_ = false;
  std::shared_ptr<LifeToken> life_;
};

// A weak reference to an Object subclass. Null when empty or once the target has been destroyed
// (Destroy takes effect at the end of the frame; until then the target is still there).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* target) : ptr_(target) {  // NOLINT: handles are taken implicitly from pointers
    if (target) life_ = static_cast<const Object*>(target)->life();
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const {
    return (!ptr_ || life_.expired()) ? nullptr : ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace engine
