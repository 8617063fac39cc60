/*
 * Keeps screen-space draw callbacks in one shared list and runs them in order. Add and SetOrder
 * only mark the list unsorted, and DrawAll sorts it before its next pass. Callbacks may change the
 * list while it is being drawn, so removal then only marks a layer dead and DrawAll erases it
 * after the loop.
 */
#include "engine/render/screen_layers.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct Layer {
  int id;
  int order;
  uint64_t seq;
  ScreenLayers::DrawFn draw;
  bool alive = true;
};

struct State {
  std::vector<std::unique_ptr<Layer>> layers;  // stable addresses: a layer may add layers while drawing
  int nextId = 1;
  uint64_t nextSeq = 1;
  bool sorted = true;
  bool drawing = false;
  bool hasDead = false;
};

State& S() {
  static State* s = new State();
  return *s;
}

// Dead layers are not found, so removing an id twice does nothing.
Layer* FindLayer(int id) {
  for (auto& l : S().layers)
    if (l->id == id && l->alive) return l.get();
  return nullptr;
}

}  // namespace

int ScreenLayers::Add(int sortingOrder, DrawFn draw) {
  auto& s = S();
  int id = s.nextId++;
  s.layers.push_back(std::make_unique<Layer>(Layer{id, sortingOrder, s.nextSeq++, std::move(draw)}));
  s.sorted = false;
  return id;
}

void ScreenLayers::SetOrder(int id, int sortingOrder) {
  if (Layer* l = FindLayer(id); l && l->order != sortingOrder) {
    l->order = sortingOrder;
    S().sorted = false;
  }
}

void ScreenLayers::Remove(int id) {
  auto& s = S();
  Layer* l = FindLayer(id);
  if (!l) return;
  l->alive = false;
  s.hasDead = true;
  // Erasing in the middle of a pass would shift the entries DrawAll is indexing and could destroy
  // the callback that is running.
  if (!s.drawing) std::erase_if(s.layers, [](auto& p) { return !p->alive; }), s.hasDead = false;
}

void ScreenLayers::DrawAll(SDL_Renderer* r) {
  auto& s = S();
  if (!s.sorted) {
    std::sort(s.layers.begin(), s.layers.end(),
              [](auto& a, auto& b) { return a->order != b->order ? a->order < b->order : a->seq < b->seq; });
    s.sorted = true;
  }
  s.drawing = true;
  size_t n = s.layers.size();  // layers added while drawing start next frame
  for (size_t i = 0; i < n; ++i) {
    Layer* l = s.layers[i].get();
    // A layer removed by an earlier callback is skipped in this same pass; calling an empty
    // function would throw.
    if (l->alive && l->draw) l->draw(r);
  }
  s.drawing = false;
  if (s.hasDead) {
    std::erase_if(s.layers, [](auto& p) { return !p->alive; });
    s.hasDead = false;
  }
}

}  // namespace engine
