// The selection reticle: one frame image that sits on the selected UI element, stretched over
// it, and pulses (1.0 to 1.2 times the element's size, real time) so a TV-remote player sees where
// the selection is. Created on first use from the settings asset "UISelecReticleDB" (an invisible
// dummy when the asset or its template is missing); survives scene changes while detached.
//   UISelectReticle::Instance()->OnChangeParent(&buttonRect);   // attach
//   UISelectReticle::Instance()->OnChangeParent(nullptr);       // detach (hides on its next frame)
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace vesk::games::uianimator::runtime {

// The reticle's settings asset: the object template (a Resources template name) to create.
struct UISelectReticleSO {
  std::string DefaultReticle;
};

// Name of the settings asset in the engine's Resources.
inline constexpr const char* kReticleSettingsAsset = "UISelecReticleDB";

class UISelectReticle : public engine::Component {
 public:
  bool _persistent = true;                            // survives scene changes
  engine::RectTransform* thisRecTr = nullptr;         // own rectangle, cached at creation
  engine::Handle<engine::RectTransform> parentRectTr;  // the element it sits on
  float amplitude = 0.1f;                             // pulse amplitude (share of the size)
  float speedTime = 6.0f;                             // pulse speed, radians per second (real time)
  engine::Vector3 scale{1, 1, 1};                     // the last pulse scale written
  engine::Image* reticleImage = nullptr;              // own image, cached at creation

  // Start-up hook (earliest stage): forgets the reticle in use.
  static void Setup();
  // The reticle in use, created on first use. Valid until it is destroyed (ask again after that).
  static UISelectReticle* Instance();
  // Creates a reticle from the settings asset's template, or an invisible dummy.
  static UISelectReticle* CreateDefault();

  // Attaches to `parent` (stretched over it), or detaches with null.
  void OnChangeParent(engine::RectTransform* parent);
  // Attaches to `parent`: child of it, its rotation, anchors (0,0)-(1,1), no size delta; activates.
  void UpdateTransformsSize(engine::RectTransform* parent);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<UISelectReticle> _instance;
};

}  // namespace vesk::games::uianimator::runtime
