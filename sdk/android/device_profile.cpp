#include "sdk/android/device_profile.h"

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "sdk/android/toast_overlay.h"

namespace sdk::android {
namespace {

DeviceProfile Phone() { return DeviceProfile{}; }

// Both television presets report leanback and mode type 4 and differ in their name and build
// strings, so code that tells stores apart can be tried on each.
DeviceProfile Tv() {
  DeviceProfile p;
  p.name = "tv";
  p.leanback = true;
  p.manufacturer = "Vesk Labs";
  p.brand = "vesk";
  p.model = "Orbit TV Box";
  p.uiModeType = 4;
  return p;
}

DeviceProfile AmazonTv() {
  DeviceProfile p;
  p.name = "amazon-tv";
  p.leanback = true;
  p.manufacturer = "Amazon";
  p.brand = "Amazon";
  p.model = "Stick 4K";
  p.uiModeType = 4;
  return p;
}

DeviceProfile Editor() {
  DeviceProfile p;
  p.name = "editor";
  p.isAndroid = false;
  // The struct's defaults are the phone's, so its build strings have to be emptied here.
  p.manufacturer.clear();
  p.brand.clear();
  p.model.clear();
  return p;
}

DeviceProfile& Current() {
  static DeviceProfile p = Phone();
  return p;
}

}  // namespace

std::optional<DeviceProfile> ProfileNamed(std::string_view name) {
  if (name == "phone") return Phone();
  if (name == "tv") return Tv();
  if (name == "amazon-tv") return AmazonTv();
  if (name == "editor") return Editor();
  return std::nullopt;
}

const DeviceProfile& CurrentProfile() { return Current(); }

// Change the profile through this function: writing to Current alone would leave AppInfo reporting
// the old platform.
void SetProfile(const DeviceProfile& profile) {
  Current() = profile;
  engine::AppInfo::SetPlatform(profile.isAndroid ? engine::RuntimePlatform::Android : engine::RuntimePlatform::Editor);
}

void Install() {
  std::string name = engine::CommandLine::Value("--device").value_or("phone");
  auto profile = ProfileNamed(name);
  if (!profile) {
    engine::Debug::LogWarning("Unknown device profile \"" + name + "\" (phone, tv, amazon-tv, editor); using phone.");
    profile = Phone();
  }
  SetProfile(*profile);
  ToastOverlay::Install();
}

}  // namespace sdk::android
