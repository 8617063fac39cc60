/*
 * Keeps the enabled event systems in a list whose front is the current one. SetSelectedGameObject
 * changes the selection by calling Tell for the old object and then the new, with selecting_ set
 * throughout. Update passes each frame's input to the StandardInputModule on the same object.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/standard_input_module.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}

void Tell(GameObject* go, bool select) {
  if (!go) return;
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i) {  // by index: a handler may add components
    Component* c = comps[i].get();
    if (c->isDestroying()) continue;
    if (auto* h = dynamic_cast<SelectHandler*>(c)) {
      if (select) h->OnSelect();
      else h->OnDeselect();
    }
  }
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& list = Enabled();
  return list.empty() ? nullptr : list.front();
}

// A system enabled again joins at the back, so it does not take over from the one now in front.
void EventSystem::OnEnable() { Enabled().push_back(this); }

void EventSystem::OnDisable() { std::erase(Enabled(), this); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selecting_) {
    Debug::LogError("The UI selection cannot change from inside a select or deselect callback.", this);
    return;
  }
  if (go && go->isDestroying()) go = nullptr;
  GameObject* old = selected_.get();
  if (old == go) return;
  selecting_ = true;
  Tell(old, false);
  // Assigned between the two calls: deselect handlers still see the old object as selected, select
  // handlers the new one.
  selected_ = go;
  Tell(go, true);
  selecting_ = false;
}

void EventSystem::Update() {
  if (current() != this) return;
  if (auto* module = GetComponent<StandardInputModule>(); module && module->enabled()) module->Process(*this);
}

}  // namespace engine
