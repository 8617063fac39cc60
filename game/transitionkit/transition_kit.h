// The transition kit: scene changes behind a full-screen cover. FadeScene covers the screen in a
// colour, loads the next scene while covered, cleans up and uncovers; index -1 only covers and
// uncovers, so callers can run work while the screen is black. OpenCircle does the same with an
// iris. Four one-shot event lists hook into the timeline: every list is emptied after it fires
// and again when the transition completes. All timing is real time.
//   TransitionKit::Get->BeforeSceneLoad.AddListener([] { SaveManager::Instance->SaveData_device(); });
//   TransitionKit::Get->FadeScene(-1, 1.0f, Color::black());
// The kit creates itself before the first scene loads (AutoInit) and lives until the app ends.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace vesk::games::transitionkit {

class FadeTransition;
class OpenCircleTransition;

// Sorting order of the overlays' screen layer: above every UI canvas (0..99), below ads.
inline constexpr int kOverlaySortingOrder = 100;

class TransitionKit : public engine::Component {
 public:
  // The one kit; null before start-up.
  static inline engine::Handle<TransitionKit> Get;

  FadeTransition* fadeTransition = nullptr;            // child "FadeTransition", lives with the kit
  OpenCircleTransition* openCircleTransition = nullptr;  // child "OpenCircleTransition"
  std::string NextSceneName;                           // scene to load by name; "" when none
  int NextSceneIndex = -1;                             // scene to load by build index; -1 when none
  engine::EventList<> OnTransitionStart;               // fires when a transition starts covering
  engine::EventList<> OnTransitionEnd;                 // fires when it has uncovered
  engine::EventList<> BeforeSceneLoad;                 // fires when the screen is fully covered
  engine::EventList<> AfterSceneLoad;                  // fires after load, hold and clean-up, still covered
  bool Initialize = false;                             // set one frame after the kit starts

  // Start-up hook (before the first scene loads): creates the "TransitionKit" object.
  static void AutoInit();

  bool IsWorking() const { return isWorking_; }
  void SetWorking(bool value) { isWorking_ = value; }

  // Starts a fade to scene `sceneIndex` (-1: none) over `duration` seconds in `color`. Ignored
  // while a transition runs. Covering starts inside this call.
  void FadeScene(int sceneIndex, float duration, engine::Color color);
  void FadeScene(const std::string& sceneName, float duration, engine::Color color);
  // Starts an iris transition centred on the object tagged `tag` (screen centre for "").
  void OpenCircle(int levelLoad, float duration, engine::Color color, const std::string& tag);
  void OpenCircle(const std::string& levelLoad, float duration, engine::Color color, const std::string& tag);
  // A routine that runs one fade cover-and-uncover (no scene change of its own) and ends with it.
  engine::Routine YieldFadeScreen(float duration, engine::Color color);
  // End-of-transition bookkeeping (the overlays call it): fires OnTransitionEnd, clears the
  // target and every listener.
  void CompletedTransition();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine MarkInitialized();
  bool isWorking_ = false;
};

struct Utils {
  // Invokes the list, then removes its listeners (design-time ones stay).
  static void FireAndClearEvent(engine::EventList<>& list);
};

struct TransitionKitConstants {
  // Property id of "_Progress" in the overlay materials, looked up once.
  static const int _Progress;
};

}  // namespace vesk::games::transitionkit
