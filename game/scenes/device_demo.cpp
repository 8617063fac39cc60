/*
 * Queries the platform bridge once, from a component's Start, and writes the answers as one log
 * line before asking for two toasts. BuildDeviceDemo only creates the parentless object that
 * carries the component.
 */
#include "game/scenes/device_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/services/vesk_android.h"

namespace game {
namespace {

class DeviceDemo : public engine::Component {
 public:
  void Start() override {
    using engine::Debug;
    Debug::Log(std::string("device-demo: IsPlayingOnTV ") + (VeskAndroid::IsPlayingOnTV() ? "True" : "False") +
               ", IsAmazonDevice " + (VeskAndroid::IsAmazonDevice() ? "True" : "False") + ", version code " +
               std::to_string(VeskAndroid::GetAndroidVersionCode()) + ", advertising id " +
               VeskAndroid::FetchAdID().value_or("<none>"));
    VeskAndroid::ShowToast("Not enough fish coins", true);
    VeskAndroid::ShowToast("No video available right now", false);
  }
};

}  // namespace

void BuildDeviceDemo() {
  // A bare nullptr would fit a Transform* parent as well as a GameObject* one, so the cast names
  // the overload.
  engine::GameObject::Create("DeviceDemo", static_cast<engine::GameObject*>(nullptr))->AddComponent<DeviceDemo>();
}

}  // namespace game
