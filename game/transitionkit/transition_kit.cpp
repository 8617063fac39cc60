/*
 * Runs scene changes behind a cover. The kit creates its two overlays as children, and each public
 * start method stores the target scene, sets up one overlay and starts that overlay's routine on
 * the kit itself. The routine reads the target and fires the event lists through the kit, then
 * calls CompletedTransition to return it to idle. The working flag, the target and the listeners
 * are shared by both overlays, so only one transition should run at a time.
 */
#include "game/transitionkit/transition_kit.h"

#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "game/transitionkit/fade_transition.h"
#include "game/transitionkit/open_circle_transition.h"

namespace vesk::games::transitionkit {

using engine::Color;
using engine::GameObject;

namespace {
int ColorId() {
  static const int id = engine::Shader::PropertyToID("_Color");
  return id;
}
}  // namespace

const int TransitionKitConstants::_Progress = engine::Shader::PropertyToID("_Progress");

void Utils::FireAndClearEvent(engine::EventList<>& list) {
  // The list is emptied after the call, so a listener that adds another to the same list while it
  // fires does not leave it there for the next transition.
  list.Invoke();
  list.RemoveAllListeners();
}

void TransitionKit::AutoInit() {
  GameObject* go = GameObject::Create("TransitionKit");
  go->AddComponent<TransitionKit>();  // Awake claims Get and marks the object to survive
}

void TransitionKit::Awake() {
  // A duplicate kit stops here with both overlay pointers null; Start makes the matching check so
  // that only the claimed instance marks itself initialized.
  if (!engine::ClaimSingleInstance(this, Get)) return;
  GameObject* fade = GameObject::Create("FadeTransition", &gameObject());
  fadeTransition = fade->AddComponent<FadeTransition>();
  fadeTransition->TransitionKit = this;
  GameObject* iris = GameObject::Create("OpenCircleTransition", &gameObject());
  openCircleTransition = iris->AddComponent<OpenCircleTransition>();
  openCircleTransition->TransitionKit = this;
}

void TransitionKit::Start() {
  if (Get.get() == this) StartCoroutine(MarkInitialized());
}

engine::Routine TransitionKit::MarkInitialized() {
  co_await engine::NextFrame{};
  Initialize = true;
}

void TransitionKit::FadeScene(int sceneIndex, float duration, Color color) {
  if (isWorking_) return;
  NextSceneIndex = sceneIndex;
  NextSceneName = "";
  // The routine halves this again for each direction: a request of 2 seconds stores 1, giving 0.5
  // to cover and 0.5 to uncover, with the hold and the load time on top.
  fadeTransition->duration = duration * 0.5f;
  fadeTransition->material->SetColor(ColorId(), color);
  fadeTransition->ResetCounter();
  fadeTransition->gameObject().SetActive(true);
  // The coroutine belongs to the kit because the overlay deactivates its own object at the end.
  // The routine sets the working flag before its first wait, which is what makes a second call in
  // the same frame return early.
  StartCoroutine(fadeTransition->YieldTransition());
}

void TransitionKit::FadeScene(const std::string& sceneName, float duration, Color color) {
  if (isWorking_) return;
  NextSceneName = sceneName;
  // The routine checks the index first and uses the name only when the index is negative, so a
  // leftover index would win over the name.
  NextSceneIndex = -1;
  fadeTransition->material->SetColor(ColorId(), color);
  fadeTransition->duration = duration * 0.5f;
  fadeTransition->ResetCounter();
  fadeTransition->gameObject().SetActive(true);
  StartCoroutine(fadeTransition->YieldTransition());
}

void TransitionKit::OpenCircle(int levelLoad, float duration, Color color, const std::string& tag) {
  if (isWorking_) return;
  NextSceneIndex = levelLoad;
  NextSceneName = "";
  openCircleTransition->duration = duration * 0.5f;
  openCircleTransition->followTag = tag;
  openCircleTransition->material->SetColor(ColorId(), color);
  openCircleTransition->ResetCounter();
  openCircleTransition->gameObject().SetActive(true);
  StartCoroutine(openCircleTransition->YieldTransition());
}

void TransitionKit::OpenCircle(const std::string& levelLoad, float duration, Color color, const std::string& tag) {
  if (isWorking_) return;
  NextSceneName = levelLoad;
  NextSceneIndex = -1;
  openCircleTransition->followTag = tag;
  openCircleTransition->material->SetColor(ColorId(), color);
  openCircleTransition->duration = duration * 0.5f;
  openCircleTransition->ResetCounter();
  openCircleTransition->gameObject().SetActive(true);
  StartCoroutine(openCircleTransition->YieldTransition());
}

// Sets no target: CompletedTransition leaves index -1 and an empty name behind, so when the kit is
// idle the routine skips the load and only covers, holds and uncovers.
engine::Routine TransitionKit::YieldFadeScreen(float duration, Color color) {
  fadeTransition->duration = duration * 0.5f;
  fadeTransition->material->SetColor(ColorId(), color);
  co_await fadeTransition->YieldTransition();
}

void TransitionKit::CompletedTransition() {
  // Listeners run while the kit still counts as working, so a FadeScene or OpenCircle call made
  // from one of them is ignored.
  OnTransitionEnd.Invoke();
  isWorking_ = false;
  NextSceneName = "";
  NextSceneIndex = -1;
  OnTransitionStart.RemoveAllListeners();
  OnTransitionEnd.RemoveAllListeners();
  BeforeSceneLoad.RemoveAllListeners();
  AfterSceneLoad.RemoveAllListeners();
}

}  // namespace vesk::games::transitionkit
