/*
 * Wires the game to its services in two steps. One function installs the engine and SDK parts and
 * puts the HTTP poll into the loop's start-of-frame callbacks; the other hands the start-up
 * registry one named callback per subsystem, each tagged with a stage. The callbacks hold the
 * creation work, so a new subsystem needs one more registration at the right stage.
 */
#include "game/startup_hooks.h"

#include "engine/audio/audio.h"
#include "engine/core/loop.h"
#include "engine/core/startup.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/http_client.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "sdk/admediation/mediation.h"
#include "sdk/android/device_profile.h"
#include "game/persistence/save_manager.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/reticle_resources.h"
#include "game/uianimator/ui_select_reticle.h"
#include "game/ads/ads_manager.h"
#include "game/services/vesk_remote_settings.h"
#include "game/scenes/music_template.h"
#include "game/screens/music_manager.h"
#include "game/screens/settings.h"
#include "game/gameplay/game_controller.h"

namespace game {

void InstallPlatform() {
  using namespace engine;
  Input::Install();
  Physics2D::Install();
  Renderer::Install();
  Audio::Install();
  Tweens::Install();
  sdk::android::Install();
  sdk::admediation::Mediation::Install();
  // Poll is appended to a list, so other start-of-frame callbacks stay in place, but a second
  // InstallPlatform call would make it run twice a frame.
  Loop::hooks().beginFrame.push_back([] { HttpClient::Poll(); });
}

void RegisterStartupHooks() {
  using engine::Startup;
  using engine::StartupStage;
  // Each subsystem adds its line here, at the stage it must run in.
  Startup::Register(StartupStage::Earliest, "UISelectReticle", [] {
    vesk::games::uianimator::runtime::RegisterReticleResources();
    vesk::games::uianimator::runtime::UISelectReticle::Setup();
  });
  Startup::Register(StartupStage::BeforeFirstScene, "SaveManager", [] { SaveManager::AutoInit(); });
  Startup::Register(StartupStage::BeforeFirstScene, "Settings", [] { Settings::AutoInit(); });
  Startup::Register(StartupStage::BeforeFirstScene, "TransitionKit",
                    [] { vesk::games::transitionkit::TransitionKit::AutoInit(); });
  Startup::Register(StartupStage::BeforeFirstScene, "GameController", [] { GameController::AutoInit(); });
  // VeskRemoteSettings::Get() is null until this callback has run, so start-up code that reads
  // remote settings has to come later; AdsManager is registered next.
  Startup::Register(StartupStage::BeforeFirstScene, "VeskRemoteSettings", [] { VeskRemoteSettings::AutoLoad(); });
  Startup::Register(StartupStage::BeforeFirstScene, "AdsManager", [] { AdsManager::AutoInit(); });
  Startup::Register(StartupStage::AfterFirstScene, "MusicManager", [] {
    RegisterMusicTemplate();
    MusicManager::AutoLoad();
  });
}

}  // namespace game
