/*
 * Holds a table of scene builders and at most one queued load. LoadSceneAsync only records the
 * index and hands out an operation; ProcessPendingLoad later does the work in a fixed order:
 * destroy the old scene, set the active one, run the builder, finish the operation, call the
 * listeners. A scene must be registered before it is requested.
 */
#include "engine/core/scene_manager.h"

#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct SceneEntry {
  std::string name;
  SceneManager::Builder builder;
};

struct State {
  // Ordered by index, so when two scenes share a name IndexOf returns the lower index.
  std::map<int, SceneEntry> scenes;
  Scene active;
  int pendingIndex = -1;
  std::shared_ptr<AsyncOperation> pendingOp;
  std::vector<std::pair<int, std::function<void(const Scene&)>>> loadedListeners;
  int nextListener = 1;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void SceneManager::Register(int index, std::string name, Builder builder) {
  S().scenes[index] = SceneEntry{std::move(name), std::move(builder)};
}

int SceneManager::IndexOf(std::string_view name) {
  for (auto& [i, e] : S().scenes)
    if (e.name == name) return i;
  return -1;
}

bool SceneManager::IsRegistered(int index) { return S().scenes.count(index) > 0; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().scenes.size()); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(index)) {
    Debug::LogError("Scene with build index " + std::to_string(index) + " couldn't be loaded: it is not registered.");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  auto& s = S();
  // Marked done so that code polling the replaced operation does not wait forever, although its
  // scene is never loaded.
  if (s.pendingOp) s.pendingOp->isDone = true;  // superseded by the newer request
  s.pendingIndex = index;
  s.pendingOp = op;
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered.");
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    return op;
  }
  return LoadSceneAsync(index);
}

Scene SceneManager::GetActiveScene() { return S().active; }

bool SceneManager::ProcessPendingLoad() {
  auto& s = S();
  if (s.pendingIndex < 0) return false;
  int index = s.pendingIndex;
  auto op = std::move(s.pendingOp);
  // The queue is emptied before the builder and listeners run, so a load they request is kept for
  // the next call.
  s.pendingIndex = -1;
  ObjectRegistry::DestroyScene();
  auto& entry = s.scenes[index];
  // Set before the builder runs, so GetActiveScene already names the new scene there.
  s.active = Scene{index, entry.name};
  if (entry.builder) entry.builder();
  if (op) {
    op->progress = 1;
    op->isDone = true;
  }
  // A copy, since a listener may add or remove listeners; such changes take effect from the next
  // load.
  auto listeners = s.loadedListeners;
  for (auto& [id, fn] : listeners) fn(s.active);
  return true;
}

int SceneManager::AddSceneLoadedListener(std::function<void(const Scene&)> fn) {
  int id = S().nextListener++;
  S().loadedListeners.emplace_back(id, std::move(fn));
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(S().loadedListeners, [id](auto& p) { return p.first == id; });
}

void SceneManager::Reset() {
  auto& s = S();
  s.scenes.clear();
  s.active = Scene{};
  s.pendingIndex = -1;
  s.pendingOp.reset();
}

}  // namespace engine
