// EventList: an ordered list of callbacks, invoked in order. Listeners set at design time (the
// scene builders' wiring) are kept apart from listeners added by code; RemoveAllListeners
// removes only the code-added ones. Changing the list from inside a listener is safe: removed
// listeners are not called again, added ones are called from the next Invoke on.
// A listener added with an owner (a component or object) lives only as long as its owner: once
// the owner is destroyed it is never called and is dropped, so a scene's listener on a list
// that outlives the scene cannot reach a dead component.
//   EventList<> onClick;            onClick.AddListener([this] { OnStartGame(); });
//   EventList<int> onValue;         onValue.Invoke(3);
//   handler->OnLoadAdCallback.AddListener(*this, [this] { Refresh(); });   // while *this lives
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class EventList {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a code listener; returns an id for RemoveListener.
  int AddListener(Listener fn) { return Add(std::move(fn), false); }
  // Adds a code listener that is called only while `owner` lives (dropped once it is destroyed).
  int AddListener(const Object& owner, Listener fn) { return Add(std::move(fn), false, true, owner.life()); }
  // Adds a design-time listener (survives RemoveAllListeners).
  int AddPersistentListener(Listener fn) { return Add(std::move(fn), true); }
  // Removes one listener by id (code or design-time).
  void RemoveListener(int id) {
    for (auto& item : items_)
      if (item.id == id) Kill(item);
    Compact();
  }
  // Removes every code-added listener; design-time listeners stay.
  void RemoveAllListeners() {
    for (auto& item : items_)
      if (!item.persistent) Kill(item);
    Compact();
  }
  // Calls every live listener in order: design-time ones, then code ones, each in the order added.
  void Invoke(Args... args) {
    ++invoking_;
    size_t n = items_.size();
    for (int pass = 0; pass < 2; ++pass) {
      bool persistentPass = pass == 0;
      for (size_t i = 0; i < n; ++i) {
        if (items_[i].persistent != persistentPass || !items_[i].alive) continue;
        if (items_[i].OwnerGone()) {
          Kill(items_[i]);
          continue;
        }
        items_[i].fn(args...);  // by index: a listener may add to the list
      }
    }
    --invoking_;
    Compact();
  }
  // Number of live listeners (both kinds).
  int GetListenerCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](auto& i) { return i.alive && !i.OwnerGone(); }));
  }
  int GetPersistentEventCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](auto& i) { return i.alive && i.persistent; }));
  }

 private:
  struct Item {
    int id;
    bool persistent;
    bool alive;
    Listener fn;
    bool owned = false;
    std::weak_ptr<LifeToken> owner;
    bool OwnerGone() const { return owned && owner.expired(); }
  };
  int Add(Listener fn, bool persistent, bool owned = false, std::weak_ptr<LifeToken> owner = {}) {
    int id = nextId_++;
    items_.push_back(Item{id, persistent, true, std::move(fn), owned, std::move(owner)});
    return id;
  }
  void Kill(Item& item) {
    item.alive = false;
    dirty_ = true;
  }
  // Dead listeners are freed only when no Invoke runs (one of them may be running now).
  void Compact() {
    if (invoking_ > 0 || !dirty_) return;
    std::erase_if(items_, [](const Item& i) { return !i.alive; });
    dirty_ = false;
  }

  std::vector<Item> items_;
  int nextId_ = 1;
  int invoking_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
