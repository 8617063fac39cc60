// The device the desktop build pretends to be, picked with --device phone|tv|amazon-tv|editor.
// The Java bridge stand-in (java_bridge.h) answers from the current profile; "editor" is the
// development environment, which is not Android at all (AppInfo::platform() becomes Editor).
//   sdk::android::Install();                                 // once, from main
//   if (sdk::android::CurrentProfile().leanback) ...         // what the bridge will report
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sdk::android {

struct DeviceProfile {
  std::string name = "phone";              // the --device value
  bool isAndroid = true;                   // false for the editor: no Java bridge
  bool leanback = false;                   // PackageManager feature "android.software.leanback"
  std::string manufacturer = "Vesk Labs";  // android.os.Build.MANUFACTURER
  std::string brand = "vesk";              // android.os.Build.BRAND
  std::string model = "Orbit Phone 1";     // android.os.Build.MODEL
  int uiModeType = 1;                      // UiModeManager.getCurrentModeType(): 1 normal, 4 television
  bool advertisingIdAvailable = true;      // getAdvertisingIdInfo answers (false: it returns null)
};

// The built-in profile of a --device name; none for an unknown name.
std::optional<DeviceProfile> ProfileNamed(std::string_view name);
// The profile the bridge answers from (phone until Install or SetProfile).
const DeviceProfile& CurrentProfile();
// Replaces the current profile and sets AppInfo's platform to match (tests use edited copies).
void SetProfile(const DeviceProfile& profile);

// Reads --device (unknown names log a warning and fall back to phone), selects the profile and
// hooks the toast overlay into the frame loop. Call once after the window is open.
void Install();

}  // namespace sdk::android
