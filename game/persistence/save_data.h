// The player's lasting progress as one plain record, and its stored form: one compact JSON
// object with the members in field order. Reading is tolerant: members may be missing, in any
// order, or joined by others; the fields are read one after the other and a failing read keeps
// what was read before it.
//   std::string text = SaveDataToJson(record);       // {"highScore":0,"coins":0,...}
//   SaveData loaded;  std::string why;  if (!ReadSaveDataJson(text, loaded, why)) ...
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Longest stored text that is parsed at all (bytes); a real record is well under 1 KiB.
inline constexpr size_t kMaxSaveTextBytes = 1u << 20;
// Deepest nesting accepted anywhere in the stored text (the record itself needs 2).
inline constexpr int kMaxSaveJsonDepth = 64;

struct SaveData {
  int highScore = 0;                       // best score of any finished run
  int coins = 0;                           // fish-coin balance
  bool tutorialCompleted = false;          // kept and written back, never set by the game
  std::string current_skin;                // skin the hero wears; empty: none chosen yet
  std::vector<std::string> unlockedSkins;  // owned skins, in the order they were added

  bool operator==(const SaveData&) const = default;
};

// The stored text: {"highScore":..,"coins":..,"tutorialCompleted":..,"current_skin":"..","unlockedSkins":[..]}.
std::string SaveDataToJson(const SaveData& data);

// Reads `text` into `into` in field order. Returns false with `reason` set when the text is too
// large, is not a JSON object, or a member cannot be converted to its field's type; fields read
// before the failure keep their new values. Missing or null members keep what `into` holds.
bool ReadSaveDataJson(std::string_view text, SaveData& into, std::string& reason);

}  // namespace game
