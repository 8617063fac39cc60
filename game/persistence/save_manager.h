// SaveManager owns the one save record: it loads it from the preference key "save_data" when it
// is created (before the first scene loads) and writes the whole record back as JSON whenever a
// caller asks. Callers change CurrentSave's fields directly, then call SaveData_device().
//   SaveManager::Instance->CurrentSave->coins += 1;
//   SaveManager::Instance->SaveData_device();
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/persistence/save_data.h"

namespace game {

class SaveManager : public engine::Component {
 public:
  // The one manager; null before start-up and once destroyed. Settable by anyone.
  static inline engine::Handle<SaveManager> Instance;
  // The record in use: null until the load at creation has run, never null afterwards.
  std::unique_ptr<SaveData> CurrentSave;

  // Start-up hook (before the first scene loads): creates the "SaveManager" object, which
  // claims Instance, survives scene changes and loads the record at once.
  static void AutoInit();

  // Builds CurrentSave from the stored text (defaults when absent or unreadable, with a log line).
  // The stored text itself is never touched here.
  void LoadData();
  // Writes the whole record under "save_data" and flushes the store.
  void SaveData_device();
  // True when the owned list holds `skinName` (exact, case-sensitive).
  bool IsSkinUnlocked(const std::string& skinName) const;
  // Appends a skin not yet owned and saves; an owned one changes nothing.
  void UnlockSkin(const std::string& skinName);
  // Wears an owned skin and saves; a locked one logs a warning and changes nothing.
  void SetCurrentSkin(const std::string& skinName);
  // Raises and saves the best score when `currentScore` beats it; logs either way.
  void CheckAndUpdateBestScore(int currentScore);

  void Awake() override;
};

}  // namespace game
