// The rule of the game's long-lived services: the first instance claims the static slot and
// survives scene changes; a second instance destroys its own object when it is created.
//   void Awake() override { if (!ClaimSingleInstance(this, Instance)) return; ... }
#pragma once
#include "engine/core/game_object.h"

namespace engine {

// Claims `slot` for `self`. Returns false (and destroys self's object) if another live
// instance holds it. With `survive`, marks the object to survive scene changes.
template <class T>
bool ClaimSingleInstance(T* self, Handle<T>& slot, bool survive = true) {
  if (slot && slot.get() != self) {
    Destroy(&self->gameObject());
    return false;
  }
  slot = self;
  if (survive) DontDestroyOnLoad(&self->gameObject());
  return true;
}

}  // namespace engine
