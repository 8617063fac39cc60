// Device queries and user messages through the bridge to Android Java classes. Every query goes
// through the bridge each time (nothing is cached): call them at set-up or on user actions, not
// per frame. A query that fails on the Java side logs its line and returns its neutral value.
//   if (VeskAndroid::IsPlayingOnTV()) ...              // no banner on a TV
//   VeskAndroid::ShowToast("Not enough fish coins", false);
#pragma once
#include <optional>
#include <string>

namespace game {

class VeskAndroid {
 public:
  // True on a device with the leanback (TV) feature; false off Android.
  static bool IsPlayingOnTV();
  // True when android.os.Build's MANUFACTURER, or else BRAND, is "Amazon" in any letter case.
  static bool IsAmazonDevice();
  // The advertising id; none when it cannot be read. In the editor a fixed placeholder text.
  static std::optional<std::string> FetchAdID();
  // The app's version code; -1 off Android or when it cannot be read.
  static int GetAndroidVersionCode();
  // Shows a toast (LENGTH_LONG when useLong, else LENGTH_SHORT); off Android only logs it.
  static void ShowToast(const std::string& messageToast, bool useLong);
  // ShowToast in development builds only; a shipped build shows nothing.
  static void ShowToastDebug(const std::string& message, bool useLong);
};

}  // namespace game
