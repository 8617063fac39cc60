#include "game/scenes/skeleton_demo.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"

namespace game {
namespace {

using namespace engine;

constexpr const char* kSkeletonFile = "skeleton/cat.json";
constexpr float kCatPixelsPerUnit = 120.0f;  // the 256 px design frame is about 2 units
constexpr float kColumnX = 1.3f;             // world units left and right of the centre
constexpr float kFirstRowFeetY = 2.3f;       // feet of the top row
constexpr float kRowStep = 3.2f;             // world units between rows
constexpr float kMinBlinkTime = 1.0f, kMaxBlinkTime = 2.0f;  // seconds between blinks
const Color kBackground = Color::FromBytes(18, 20, 48);

// Idles on track 1 and blinks over it now and then, like the hero and the menu mascot.
class DemoBlinker : public Component {
 public:
  Handle<SkeletonAnimation> cat;

  void Start() override { ResetBlinkTimer(); }
  void Update() override {
    if (!cat || isBlinking_) return;
    blinkTimer_ -= Time::deltaTime;
    if (blinkTimer_ <= 0) PlayBlink();
  }

 private:
  void ResetBlinkTimer() {
    blinkTimer_ = Random::Range(kMinBlinkTime, kMaxBlinkTime);
    if (cat) cat->SetAnimation(1, "animation", true);
  }
  void PlayBlink() {
    isBlinking_ = true;
    cat->SetAnimation(1, "blink", false)->Complete.AddListener([this] {
      isBlinking_ = false;
      ResetBlinkTimer();
    });
  }

  float blinkTimer_ = 0;
  bool isBlinking_ = false;
};

}  // namespace

void BuildSkeletonDemo() {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;
  cam->backgroundColor = kBackground;

  auto data = SkeletonData::Load(kSkeletonFile);
  std::vector<std::string> skins;
  for (const std::string& name : data->SkinNames())
    if (name != "default") skins.push_back(name);

  for (size_t i = 0; i < skins.size(); ++i) {
    auto* go = GameObject::Create("Cat " + skins[i]);
    float x = (i % 2 == 0) ? -kColumnX : kColumnX;
    float y = kFirstRowFeetY - kRowStep * static_cast<float>(i / 2);
    go->transform().set_position({x, y, 0});
    auto* cat = go->AddComponent<SkeletonAnimation>(data);
    cat->pixelsPerUnit = kCatPixelsPerUnit;
    cat->SetSkin(skins[i]);
    cat->SetSlotsToSetupPose();
    cat->Apply();
    go->AddComponent<DemoBlinker>()->cat = cat;
  }
}

}  // namespace game
