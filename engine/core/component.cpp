/*
 * Forwards a component's requests to its GameObject and to the routine scheduler, and keeps
 * OnEnable and OnDisable paired when the enabled flag changes. The object pointer is still null in
 * a component's constructor, so work that needs the object belongs in Awake or later.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already stored, so a change made before Awake or on an inactive object is not
  // lost: the GameObject reads it when it runs the activation callbacks.
  if (!awoken_ || isDestroying() || !gameObject_->activeInHierarchy()) return;
  if (on && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                      "' is inactive!");
    return {};
  }
  return Routines::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { Routines::Stop(id); }

void Component::StopAllCoroutines() { Routines::StopAll(this); }

}  // namespace engine
