#include "game/services/android_tv_frame_rate_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/preference_store.h"
#include "sdk/android/java_bridge.h"

namespace game {

using engine::Application;
using engine::Debug;
using engine::PreferenceStore;
using engine::Time;

namespace {

constexpr int kTelevisionUiMode = 4;  // Configuration.UI_MODE_TYPE_TELEVISION
constexpr int kFullFrameRate = 60;
constexpr int kReducedFrameRate = 30;

}  // namespace

void AndroidTVFrameRateManager::Start() {
  using sdk::android::JavaBridge;
  using sdk::android::JavaResult;
  JavaResult context = JavaBridge::CurrentActivity().Call("getApplicationContext");
  JavaResult uiMode = context.ok() ? context.object().Call("getSystemService", {std::string("uimode")}) : context;
  JavaResult type = uiMode.ok() ? uiMode.object().Call("getCurrentModeType") : uiMode;
  if (!type.ok()) {
    // Not caught on purpose: the start-up ends here and the frame rate stays as it was.
    Debug::LogError("Uncaught Java exception in AndroidTVFrameRateManager start-up: " + type.error);
    return;
  }
  isAndroidTV = type.asInt() == kTelevisionUiMode;

  if (!isAndroidTV) {
    Debug::Log("No es Android TV, FPS dinámico no aplicado.");
    Application::targetFrameRate = kFullFrameRate;
    return;
  }
  Debug::Log("Android TV detectado, iniciando FPS Manager.");
  if (PreferenceStore::GetInt(PREF_KEY_LOW_PERFORMANCE, 0) == 1) {
    Debug::Log("TV previamente detectada como lenta. Iniciando directo a 30 FPS.");
    Application::targetFrameRate = kReducedFrameRate;
    needsCheck = false;
    frameRateReduced = true;
  } else {
    Application::targetFrameRate = kFullFrameRate;
    needsCheck = true;
  }
}

float AndroidTVFrameRateManager::RealFrameTime() {
  // The loop's unscaled frame time does not see time spent after a frame's callbacks in
  // headless runs (--slow-frames there advances the simulated clock); the distance between two
  // frame starts does, and equals the unscaled frame time everywhere else.
  float t = Time::unscaledDeltaTime;
  if (lastFrame_ >= 0 && lastFrame_ == Time::frameCount - 1)
    t = static_cast<float>(Time::unscaledTime - lastFrameStart_);
  lastFrame_ = Time::frameCount;
  lastFrameStart_ = Time::unscaledTime;
  return t;
}

void AndroidTVFrameRateManager::OnUpdate() {
  if (!isAndroidTV || frameRateReduced || !needsCheck) return;
  if (RealFrameTime() > frameTimeThreshold) ++slowFrames;
  if (frameCheckCount <= 0 || Time::frameCount % frameCheckCount != 0) return;
  if (slowFrames >= slowFrameLimit) {
    Debug::Log("Dispositivo Android TV no puede sostener 60 FPS. Bajando a 30 FPS y guardando estado.");
    Application::targetFrameRate = kReducedFrameRate;
    needsCheck = false;
    frameRateReduced = true;
    PreferenceStore::SetInt(PREF_KEY_LOW_PERFORMANCE, 1);
    PreferenceStore::Save();
  }
  slowFrames = 0;
}

}  // namespace game
