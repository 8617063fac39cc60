// The scene list of the build: 0 splash, 1 main menu, 2 game, and the dev scenes from 100,
// reachable by name with --scene. Each scene is a builder function in this folder; adding one is
// one line in kScenes (and the include of its builder). Code that needs a build index asks the
// list by name, checked at compile time:
//   TransitionKit::Get->FadeScene(SceneIndex("viewkit-demo-2"), 1.0f, Color::black());
#pragma once
#include <string_view>

#include "game/scenes/ads_demo.h"
#include "game/scenes/ads_flow.h"
#include "game/scenes/chunks_demo.h"
#include "game/scenes/demo_world.h"
#include "game/scenes/device_demo.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/gameui_demo.h"
#include "game/scenes/hero_demo.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/skeleton_demo.h"
#include "game/scenes/splash_scene.h"
#include "game/scenes/test_scene.h"
#include "game/scenes/ui_demo.h"
#include "game/scenes/viewkit_demo.h"

namespace game {

struct SceneEntry {
  int buildIndex;
  std::string_view name;  // what --scene and SceneManager::IndexOf take
  void (*build)();
};

inline constexpr SceneEntry kScenes[] = {
    {0, "splash", BuildSplashScene},
    {1, "menu", BuildMainMenu},
    {2, "game", BuildGameScene},
    {100, "test", BuildTestScene},
    {101, "demo-world", BuildDemoWorld},
    {102, "ui-demo", BuildUiDemoScene},
    {103, "viewkit-demo", BuildViewKitDemo},
    {104, "viewkit-demo-2", BuildViewKitDemo2},
    {105, "skeleton-demo", BuildSkeletonDemo},
    {106, "ads-demo", BuildAdsDemo},
    {107, "ads-flow", BuildAdsFlow},
    {110, "chunks-demo", BuildChunksDemo},
    {120, "device-demo", BuildDeviceDemo},
    {130, "hero-demo", BuildHeroDemo},
    {131, "gameui-demo", BuildGameUIDemo},
};

// Build index of the scene named `name` in kScenes; a name not in the list does not compile.
consteval int SceneIndex(std::string_view name) {
  for (const SceneEntry& s : kScenes)
    if (s.name == name) return s.buildIndex;
  throw "no scene of that name in kScenes";
}

// Registers every scene of kScenes with the engine's SceneManager.
void RegisterScenes();

}  // namespace game
