// Settings: the one stored switch for all sound ("sound_enable", 1 on, anything else off). The
// object creates itself before the first scene loads and reads the stored value while it is
// created, so every scene component finds Instance with the stored setting when it starts.
//   if (Settings::SoundOn()) source->Play();
//   Settings::Instance->sound_enable.SetValue(0);     // the menu's sound button
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/persistence/persistent_values.h"

namespace game {

class Settings : public engine::Component {
 public:
  // The one sound setting; set inside the creation of the first Settings (before any Start).
  static inline engine::Handle<Settings> Instance;

  // 1 means sound on; read from the store when the component is created.
  PersistentInt sound_enable{"sound_enable", 1};

  // Start-up hook (before the first scene loads): creates the "Settings" object, which claims
  // Instance and survives scene changes.
  static void AutoInit();

  // sound_enable equals 1.
  bool is_sound_enable() const { return sound_enable.Value() == 1; }
  // Whether sound may play: the setting when it exists, else on.
  static bool SoundOn() { return !Instance || Instance->is_sound_enable(); }

  void Awake() override;
};

}  // namespace game
