// Built-in resources: named object templates (factories that build a ready object, like the
// music player) and named settings assets (plain structs, like the reticle settings).
//   Resources::RegisterTemplate("MusicManager", [] { return BuildMusicPlayer(); });
//   GameObject* go = Resources::Instantiate("MusicManager");
//   Resources::RegisterAsset<ReticleSettings>("UISelecReticleDB", settings);
//   auto* s = Resources::Load<ReticleSettings>("UISelecReticleDB");   // null when missing
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/scene_manager.h"

namespace engine {

class GameObject;
class Transform;

class Resources {
 public:
  using Factory = std::function<GameObject*(Transform* parent)>;
  // Registers (or replaces) a template.
  static void RegisterTemplate(std::string name, Factory factory);
  static bool HasTemplate(std::string_view name);
  // Builds a new object from a template, under `parent`; null (and a warning) if unknown.
  static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);

  // Registers (or replaces) a settings asset.
  template <class T>
  static void RegisterAsset(std::string name, std::shared_ptr<T> asset) {
    RegisterAssetErased(std::move(name), std::type_index(typeid(T)), std::static_pointer_cast<void>(asset));
  }
  // The asset of that name and type, or null. Valid until replaced or Clear.
  template <class T>
  static T* Load(std::string_view name) {
    return static_cast<T*>(LoadErased(name, std::type_index(typeid(T))));
  }

  // Frees cached data nobody uses (texture and sound caches register hooks); done next frame.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  static void AddUnloadHook(std::function<void()> hook);
  // Runs a pending unload (the loop calls it at the start of a frame).
  static void ProcessPendingUnload();
  // Forgets every template and asset (tests).
  static void Clear();

 private:
  static void RegisterAssetErased(std::string name, std::type_index type, std::shared_ptr<void> asset);
  static void* LoadErased(std::string_view name, std::type_index type);
};

}  // namespace engine
