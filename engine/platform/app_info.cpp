#include "engine/platform/app_info.h"

#include <optional>

#ifndef ORBITCAT_VERSION
#error "ORBITCAT_VERSION must be defined by the build"
#endif
#ifndef ORBITCAT_VERSION_CODE
#error "ORBITCAT_VERSION_CODE must be defined by the build"
#endif
#ifndef ORBITCAT_DEVELOPMENT_BUILD
#error "ORBITCAT_DEVELOPMENT_BUILD must be defined by the build"
#endif

namespace engine {
namespace {

struct AppState {
  std::optional<bool> developmentBuild;  // set by SetDevelopmentBuild, else the build flag
  RuntimePlatform platform = RuntimePlatform::Android;  // the desktop build stands in for a device
  bool infoChannel = false;
};

AppState& State() {
  static AppState s;
  return s;
}

}  // namespace

const std::string& AppInfo::productName() {
  static const std::string name = "Orbit Cat";
  return name;
}

const std::string& AppInfo::companyName() {
  static const std::string name = "Vesk Games";
  return name;
}

const std::string& AppInfo::version() {
  static const std::string v = ORBITCAT_VERSION;
  return v;
}

int AppInfo::versionCode() { return ORBITCAT_VERSION_CODE; }

bool AppInfo::isDevelopmentBuild() { return State().developmentBuild.value_or(ORBITCAT_DEVELOPMENT_BUILD != 0); }

RuntimePlatform AppInfo::platform() { return State().platform; }

bool AppInfo::infoChannelEnabled() { return isDevelopmentBuild() || State().infoChannel; }

void AppInfo::SetDevelopmentBuild(bool on) { State().developmentBuild = on; }
void AppInfo::SetPlatform(RuntimePlatform p) { State().platform = p; }
void AppInfo::SetInfoChannel(bool on) { State().infoChannel = on; }

}  // namespace engine
