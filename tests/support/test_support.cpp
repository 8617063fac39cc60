/*
 * Gives tests their shared tools: frames and injected input run through the engine's own loop,
 * scratch directories, file reads and the global reset. The input helpers inject one change and
 * then turn one frame, so a press and its release land in separate frames. ResetAllForTests goes
 * module by module, and its order matters: what refers to engine objects lets go before the loop
 * is reset.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/startup.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_draw.h"
#include "engine/platform/app_info.h"
#include "engine/platform/http_client.h"
#include "engine/platform/preference_store.h"
#include "engine/tween/tween.h"
#include "game/ads/ads_manager.h"
#include "game/ads/session_timer.h"
#include "game/ads/session_tracker.h"
#include "game/ads/stats_manager.h"
#include "game/persistence/save_manager.h"
#include "game/screens/music_manager.h"
#include "game/screens/settings.h"
#include "game/services/game_config.h"
#include "game/services/location_help.h"
#include "game/transitionkit/transition_kit.h"
#include "sdk/admediation/mediation.h"
#include "sdk/adquality/ad_quality.h"
#include "sdk/analytics/analytics.h"
#include "sdk/android/advertising_id.h"
#include "sdk/android/device_profile.h"
#include "sdk/android/java_bridge.h"
#include "sdk/android/toast_overlay.h"

void Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
}

void Tap(float x, float y) {
  engine::Input::InjectPointer({x, y}, true);
  Frames(1);
  engine::Input::InjectPointer({x, y}, false);
  Frames(1);
}

void Key(SDL_Keycode key) {
  engine::Input::InjectKey(key, true);
  Frames(1);
  engine::Input::InjectKey(key, false);
  Frames(1);
}

std::string MakeTempDir(const std::string& tag) {
  std::string tmpl = (std::filesystem::temp_directory_path() / ("orbitcat-" + tag + "-XXXXXX")).string();
  // mkdtemp swaps the six X for a unique ending in place, so it needs the string's own writable
  // buffer. It gives null on failure, which becomes an empty path.
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string();
}

TempDir::TempDir(const std::string& tag) : path_(MakeTempDir(tag)) {}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports filesystem errors without throwing; an exception leaving a
  // destructor would end the test run. An empty path means nothing was made, so nothing is
  // removed.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void ResetAllForTests() {
  // What holds objects, textures or transfers goes before the objects themselves.
  engine::Tweens::ResetForTests();
  sdk::admediation::Mediation::ResetForTests();
  sdk::android::ToastOverlay::Clear();
  engine::Loop::Configure({});
  engine::Loop::ResetForTests();
  engine::DrawList::Reset();
  engine::SoftwareDraw::Reset();
  engine::HttpClient::Shutdown();
  engine::SceneManager::Reset();
  engine::Resources::Clear();
  engine::Startup::Clear();
  engine::Input::Reset();
  engine::Physics2D::ResetForTests();
  engine::PreferenceStore::DeleteAll();
  engine::CommandLine::Clear();
  engine::AppInfo::SetInfoChannel(false);
  engine::Debug::SetShowContext(false);
  // Back to the default seed, so a test's random sequence does not depend on what ran before it.
  engine::Random::InitState(engine::Random::kDefaultSeed);
  // Set directly, not through the --device flag, which was cleared above. ProfileNamed must know
  // phone, as its result is dereferenced here.
  sdk::android::SetProfile(*sdk::android::ProfileNamed("phone"));
  sdk::android::JavaBridge::ClearInjections();
  sdk::android::AdvertisingId::ResetForTests();
  sdk::analytics::Analytics::ResetForTests();
  sdk::adquality::AdQuality::ResetForTests();
  // The game's singletons die with their objects; their handles are dropped all the same.
  game::SaveManager::Instance.reset();
  game::Settings::Instance.reset();
  game::MusicManager::instance.reset();
  game::AdsManager::Instance.reset();
  game::SessionTracker::instance.reset();
  game::StatsManager::Instance.reset();
  vesk::games::transitionkit::TransitionKit::Get.reset();
  game::LocationHelp::user_country.reset();
  game::SessionTimer::Reset();
  game::GameConfig::RebuildForTests();
}
