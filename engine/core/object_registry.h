// The object registry: owns every GameObject, keeps the update list in creation order, runs the
// pending Start calls, the deferred Destroy calls and scene teardown, and broadcasts the app
// callbacks. The frame loop and the scene manager drive it; game code goes through GameObject,
// Component and Destroy.
//   ObjectRegistry::StartPending();  ObjectRegistry::UpdateAll();  ObjectRegistry::FlushDestroyed();
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

// The scene registry, driven by the frame loop and the scene manager.
class ObjectRegistry {
 public:
  static void Register(Component* c);  // AddComponent
  static void StartPending();          // loop stage 2
  static void UpdateAll();             // loop stage 4
  static void FlushDestroyed();        // after stage 8: runs pending Destroy calls
  static void DestroyScene();          // scene load: destroys every non-surviving object now
  static void DestroyAll();            // shutdown and tests
  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focused);
  static void BroadcastQuit();
  static void MarkForDestroy(Object* o);
  static int LiveComponentCount();
  static const std::vector<GameObject*>& Roots();
  static void AddRoot(GameObject* go);
  static void RemoveRoot(GameObject* go);
  static void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn);
  static void MarkDestroying(GameObject* go);
  // Takes ownership of a new root object (GameObject::Create) and counts its components.
  static GameObject* Adopt(std::unique_ptr<GameObject> go);
  // Calls `fn` for every live object in creation order until it returns false.
  static void ForEachObject(const std::function<bool(GameObject*)>& fn);

 private:
  static void FinishComponent(Component* c);
  static void DestroyGameObjectNow(GameObject* go);
};

}  // namespace engine
