// Scenes by build index (0 splash, 1 main menu, 2 game, then dev scenes), each a builder
// function that creates the scene's objects. Loading destroys every object that does not
// survive scene changes, then runs the builder; it happens at the start of the next frame and is
// polled through its AsyncOperation.
//   SceneManager::Register(1, "Menu", BuildMenu);
//   auto op = SceneManager::LoadSceneAsync(1);   while (!op->isDone) co_await NextFrame{};
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
};

struct Scene {
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Registers the builder of build index `index` under `name`.
  static void Register(int index, std::string name, Builder builder);
  // Build index of a registered name, or -1.
  static int IndexOf(std::string_view name);
  static bool IsRegistered(int index);
  static int sceneCountInBuildSettings();

  // Starts loading scene `index`; the load runs at the start of the next frame. Unknown indices
  // log an error and return a finished operation that loaded nothing.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Same as LoadSceneAsync, for callers that do not poll.
  static void LoadScene(int index) { LoadSceneAsync(index); }
  static void LoadScene(std::string_view name) { LoadSceneAsync(name); }
  static Scene GetActiveScene();

  // Loads a queued scene now (the loop calls it at the start of a frame). Returns true if a
  // scene was loaded.
  static bool ProcessPendingLoad();
  // Listeners called after each scene load, with the new scene.
  static int AddSceneLoadedListener(std::function<void(const Scene&)> fn);
  static void RemoveSceneLoadedListener(int id);
  // Forgets every registered scene and the active one (tests).
  static void Reset();
};

}  // namespace engine
