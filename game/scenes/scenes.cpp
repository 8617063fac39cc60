/*
 * Fills the engine's SceneManager with the test scene and the dev scenes, each as a build index, a
 * name and a builder function. Nothing is built here: the manager gets the functions' addresses,
 * so registration has to come before a scene is asked for by number or name.
 */
#include "game/scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "game/scenes/ads_demo.h"
#include "game/scenes/chunks_demo.h"
#include "game/scenes/demo_world.h"
#include "game/scenes/skeleton_demo.h"
#include "game/scenes/test_scene.h"
#include "game/scenes/ui_demo.h"
#include "game/scenes/viewkit_demo.h"
#include "game/scenes/device_demo.h"

namespace game {

void RegisterScenes() {
  using engine::SceneManager;
  // Until the splash, menu and game scenes exist, scene 0 is the test scene.
  SceneManager::Register(0, "Test", BuildTestScene);
  // The same builder as index 0; the two names differ only in the case of the first letter.
  SceneManager::Register(100, "test", BuildTestScene);
  SceneManager::Register(101, "demo-world", BuildDemoWorld);
  SceneManager::Register(102, "ui-demo", BuildUiDemoScene);
  SceneManager::Register(kViewKitDemoScene, "viewkit-demo", BuildViewKitDemo);
  SceneManager::Register(kViewKitDemo2Scene, "viewkit-demo-2", BuildViewKitDemo2);
  SceneManager::Register(105, "skeleton-demo", BuildSkeletonDemo);
  SceneManager::Register(kDeviceDemoScene, "device-demo", BuildDeviceDemo);
  SceneManager::Register(kAdsDemoScene, "ads-demo", BuildAdsDemo);
  SceneManager::Register(kChunksDemoScene, "chunks-demo", BuildChunksDemo);
}

}  // namespace game
