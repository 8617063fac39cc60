/*
 * Keeps the player's one record in memory and mirrors it to the preference store as JSON text.
 * Awake claims the single instance and loads the record; after that the skin and score methods
 * edit it in place and, when a change is accepted, end in SaveData_device, which writes the whole
 * record. They dereference CurrentSave without a check, so the load must come first.
 */
#include "game/persistence/save_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "engine/platform/preference_store.h"
#include "game/common/log.h"

namespace game {

using engine::Debug;
using engine::PreferenceStore;

namespace {
constexpr const char* kSaveKey = "save_data";
}  // namespace

void SaveManager::AutoInit() {
  engine::GameObject* go = engine::GameObject::Create("SaveManager");
  go->AddComponent<SaveManager>();  // Awake claims Instance (or destroys the object) inside the add
}

void SaveManager::Awake() {
  // A duplicate returns here, before LoadData, so its CurrentSave stays null.
  if (!engine::ClaimSingleInstance(this, Instance)) return;
  LoadData();
}

void SaveManager::LoadData() {
  std::string text = PreferenceStore::GetString(kSaveKey, "");
  // Starts from a fresh record, so members missing from the text take the field defaults and not
  // values of an earlier load.
  auto data = std::make_unique<SaveData>();
  if (text.empty()) {
    Debug::Log("No save data found. Using default.");
  } else {
    std::string reason;
    if (!ReadSaveDataJson(text, *data, reason))
      Debug::LogWarning("Failed to load save data. Using default values. Reason: " + reason);
  }
  CurrentSave = std::move(data);
}

void SaveManager::SaveData_device() {
  std::string text = SaveDataToJson(*CurrentSave);
  // Written before the store is, so a log cut short by a crash still names every record that
  // may have reached the store.
  Log::Info([&] { return "Saving the record: " + text; });
  PreferenceStore::SetString(kSaveKey, text);
  PreferenceStore::Save();
}

bool SaveManager::IsSkinUnlocked(const std::string& skinName) const {
  const auto& skins = CurrentSave->unlockedSkins;
  return std::find(skins.begin(), skins.end(), skinName) != skins.end();
}

void SaveManager::UnlockSkin(const std::string& skinName) {
  if (IsSkinUnlocked(skinName)) return;
  CurrentSave->unlockedSkins.push_back(skinName);
  SaveData_device();
}

void SaveManager::SetCurrentSkin(const std::string& skinName) {
  if (!IsSkinUnlocked(skinName)) {
    Debug::LogWarning("Cannot set skin " + skinName + ", it is locked!");
    return;
  }
  CurrentSave->current_skin = skinName;
  SaveData_device();
}

// The score must be strictly greater: with a best of 50, a run of 50 is only logged and a run of
// 51 is stored.
void SaveManager::CheckAndUpdateBestScore(int currentScore) {
  if (CurrentSave->highScore < currentScore) {
    CurrentSave->highScore = currentScore;
    SaveData_device();
    Debug::Log("New high score saved: " + std::to_string(currentScore));
  } else {
    Debug::Log("No new high score. Current: " + std::to_string(currentScore) +
               " | Best: " + std::to_string(CurrentSave->highScore));
  }
}

}  // namespace game
