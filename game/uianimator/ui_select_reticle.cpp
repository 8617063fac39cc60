/*
 * Keeps one frame object for the UI and moves it between elements by reparenting it. Instance
 * finds or creates the object behind the static handle, OnChangeParent makes it a child of the
 * selected element or detaches it, and Update pulses its scale while it has a parent. A detached
 * reticle is deactivated by its next Update, so attaching has to activate it again.
 */
#include "game/uianimator/ui_select_reticle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace vesk::games::uianimator::runtime {

using engine::Debug;
using engine::GameObject;
using engine::RectTransform;

// Centre of the pulse: the reticle breathes around 1.1 times the element's size.
constexpr float kPulseCentre = 1.1f;

void UISelectReticle::Setup() { _instance.reset(); }

UISelectReticle* UISelectReticle::Instance() {
  if (_instance) return _instance.get();
  auto found = engine::FindObjectsOfType<UISelectReticle>();
  if (found.size() >= 2) {
    // Keeps the first of several reticles and destroys the others, so a single frame follows the
    // selection.
    for (size_t i = 1; i < found.size(); ++i) engine::Destroy(&found[i]->gameObject());
    _instance = found[0];
  } else {
    _instance = CreateDefault();
  }
  return _instance.get();
}

UISelectReticle* UISelectReticle::CreateDefault() {
  auto* settings = engine::Resources::Load<UISelectReticleSO>(kReticleSettingsAsset);
  if (settings && !settings->DefaultReticle.empty() && engine::Resources::HasTemplate(settings->DefaultReticle)) {
    if (GameObject* go = engine::Resources::Instantiate(settings->DefaultReticle)) {
      auto* reticle = go->GetComponent<UISelectReticle>();
      if (!reticle) reticle = go->AddComponent<UISelectReticle>();
      Debug::Log("Select Indicator Created From Resources ref", go);
      return reticle;
    }
  }
  // SelectIndicatorHelper and UIView call through the result of Instance without a null check, so
  // every failed step above ends in this dummy.
  Debug::Log("No default reticle in Resources (UISelecReticleDB); using an invisible dummy reticle.");
  GameObject* go = GameObject::Create<RectTransform>("DummyUIReticle");
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = nullptr;
  image->raycastTarget = false;
  image->set_enabled(false);
  return go->AddComponent<UISelectReticle>();
}

void UISelectReticle::Awake() {
  thisRecTr = dynamic_cast<RectTransform*>(&transform());
  reticleImage = GetComponent<engine::Image>();
  if (_persistent) engine::DontDestroyOnLoad(&gameObject());
}

void UISelectReticle::OnChangeParent(RectTransform* parent) {
  if (parent) {
    UpdateTransformsSize(parent);
    return;
  }
  transform().SetParent(nullptr);
  parentRectTr.reset();
  engine::DontDestroyOnLoad(&gameObject());
}

void UISelectReticle::UpdateTransformsSize(RectTransform* parent) {
  parentRectTr = parent;
  transform().SetParent(parent, false);
  transform().set_rotationZ(parent->rotationZ());
  if (thisRecTr) {
    thisRecTr->set_anchoredPosition({0, 0});
    thisRecTr->set_localPosition({thisRecTr->localPosition().x, thisRecTr->localPosition().y, 0});
    thisRecTr->set_pivot({0.5f, 0.5f});
    // Full anchors with zero size delta give the parent's own size: on a 200 by 80 button the
    // frame is 200 by 80 before the pulse. The centred pivot lets the pulse grow evenly on all
    // sides.
    thisRecTr->set_anchorMin({0, 0});
    thisRecTr->set_anchorMax({1, 1});
    thisRecTr->set_sizeDelta({0, 0});
  }
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void UISelectReticle::Update() {
  if (!transform().parent()) {
    gameObject().SetActive(false);
    return;
  }
  // With the default fields the scale runs from 1.1 - 0.1 = 1.0 to 1.1 + 0.1 = 1.2, and one pulse
  // takes 2 pi / 6, about 1.05 seconds.
  float s = kPulseCentre + static_cast<float>(std::sin(engine::Time::realtimeSinceStartup() * speedTime)) * amplitude;
  scale = {s, s, s};
  transform().set_localScale(scale);
}

void UISelectReticle::OnDestroy() {
  Debug::Log("UISelectReticle destroyed", this);
  // A surplus reticle destroyed by Instance must not clear the handle of the one that was kept.
  if (_instance.get() == this) _instance.reset();
  parentRectTr.reset();
  thisRecTr = nullptr;
  reticleImage = nullptr;
}

}  // namespace vesk::games::uianimator::runtime
