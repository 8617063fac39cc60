/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks by
 * linear search.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

}  // namespace

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError("Layer index " + std::to_string(layer) + " is out of range 0..31.");
    return;
  }
  Names()[static_cast<size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first
  // unnamed layer.
  if (name.empty()) return -1;
  auto& n = Names();
  // The lowest index wins when two layers share a name.
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto name : names) {
    int layer = NameToLayer(name);
    if (layer < 0) {
      Debug::LogWarning("Unknown layer name '" + std::string(name) + "' in a layer mask.");
      continue;
    }
    // Layers 0 and 8 together give 1 | 256 = 257.
    mask |= 1 << layer;
  }
  return mask;
}

}  // namespace engine
