/*
 * Keeps two tables keyed by name, object factories and type-tagged shared assets, in one
 * function-local state. Registering a name again replaces its entry. Unloading takes two steps: a
 * request only creates an operation, and ProcessPendingUnload later runs the hooks and completes
 * it.
 */
#include "engine/core/resources.h"

#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Asset {
  std::type_index type{typeid(void)};
  std::shared_ptr<void> ptr;
};

struct State {
  std::map<std::string, Resources::Factory, std::less<>> templates;
  std::map<std::string, Asset, std::less<>> assets;
  std::vector<std::function<void()>> unloadHooks;
  std::shared_ptr<AsyncOperation> pendingUnload;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void Resources::RegisterTemplate(std::string name, Factory factory) { S().templates[std::move(name)] = std::move(factory); }

bool Resources::HasTemplate(std::string_view name) { return S().templates.find(name) != S().templates.end(); }

GameObject* Resources::Instantiate(std::string_view name, Transform* parent) {
  auto it = S().templates.find(name);
  if (it == S().templates.end() || !it->second) {
    Debug::LogWarning("Resource template '" + std::string(name) + "' not found.");
    return nullptr;
  }
  return it->second(parent);
}

void Resources::RegisterAssetErased(std::string name, std::type_index type, std::shared_ptr<void> asset) {
  S().assets[std::move(name)] = Asset{type, std::move(asset)};
}

void* Resources::LoadErased(std::string_view name, std::type_index type) {
  auto it = S().assets.find(name);
  // The type must match exactly: the pointer is untyped, so asking for a base class of the stored
  // type gives null.
  if (it == S().assets.end() || it->second.type != type) return nullptr;
  return it->second.ptr.get();
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto& s = S();
  // Requests made before the next ProcessPendingUnload share one operation, so the hooks run once
  // for them all.
  if (!s.pendingUnload) s.pendingUnload = std::make_shared<AsyncOperation>();
  return s.pendingUnload;
}

void Resources::AddUnloadHook(std::function<void()> hook) { S().unloadHooks.push_back(std::move(hook)); }

void Resources::ProcessPendingUnload() {
  auto& s = S();
  if (!s.pendingUnload) return;
  // Taken out before the hooks run, so a hook that requests another unload gets a new operation
  // for the next pass.
  auto op = std::move(s.pendingUnload);
  for (auto& hook : s.unloadHooks) hook();
#ifdef __GLIBC__
  // What the caches let go goes back to the system now, from every thread's heap, rather than
  // lingering as free pages of an arena until that arena happens to shrink.
  malloc_trim(0);
#endif
  op->progress = 1;
  op->isDone = true;
}

// The unload hooks stay registered.
void Resources::Clear() {
  auto& s = S();
  s.templates.clear();
  s.assets.clear();
  s.pendingUnload.reset();
}

}  // namespace engine
