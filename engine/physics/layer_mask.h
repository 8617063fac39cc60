// Layers and layer masks. A GameObject's `layer` (0..31) picks one bit; a mask is the set of
// layers a query or a ray tests against. Layer 0 is "Default"; the game names its own layers once
// at start-up and then looks them up by name.
//   LayerMask::SetLayerName(8, "Planets");
//   int mask = LayerMask::GetMask({"Planets"});      // 1 << 8
//   auto hit = Physics2D::Raycast(pos, up, 5.0f, mask);
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}  // NOLINT: a mask is an int bit set
  constexpr operator int() const { return value; }  // NOLINT

  // True when `layer` is in the mask.
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

  // Names layer `layer` (0..31); an empty name clears it. Out of range logs an error.
  static void SetLayerName(int layer, std::string name);
  // The layer with that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" when it has none.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Every layer.
  static constexpr int kEverything = ~0;
};

}  // namespace engine
