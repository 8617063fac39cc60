// What the app knows about itself: product name, version, an Android-style version code, the
// development-build flag and the platform it runs as (the device profile picks it).
#pragma once
#include <string>

namespace engine {

enum class RuntimePlatform { Android, Editor };

class AppInfo {
 public:
  static const std::string& productName();   // "Orbit Cat"
  static const std::string& companyName();   // "Vesk Games"
  static const std::string& version();       // the project version, e.g. "1.0.0"
  static int versionCode();                  // the build's version code
  static bool isDevelopmentBuild();
  static RuntimePlatform platform();
  static bool isEditor() { return platform() == RuntimePlatform::Editor; }
  static bool isAndroid() { return platform() == RuntimePlatform::Android; }
  // Whether the app's info channel writes (development builds, or the --verbose flag).
  static bool infoChannelEnabled();

  // Overrides (start-up flags and tests).
  static void SetDevelopmentBuild(bool on);
  static void SetPlatform(RuntimePlatform p);
  static void SetInfoChannel(bool on);
};

}  // namespace engine
