#include "game/uianimator/select_indicator_helper.h"

#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"
#include "game/uianimator/ui_select_reticle.h"

namespace vesk::games::uianimator::runtime {

namespace {
// The punch of a newly selected element.
constexpr engine::Vector3 kPunch{0.2f, 0.2f, 0.2f};
constexpr float kPunchSeconds = 0.1f;
constexpr int kPunchVibrato = 1;
constexpr float kPunchElasticity = 0.5f;
}  // namespace

void SelectIndicatorHelper::Awake() {
  _transform = &transform();
  _rectTransform = dynamic_cast<engine::RectTransform*>(_transform);
}

void SelectIndicatorHelper::OnSelect() {
  UISelectReticle::Instance()->OnChangeParent(_rectTransform);
  onSelectEvent.Invoke();
  if (tweener.IsActive()) tweener.Kill();
  // The tween targets the transform: if the element dies, the tween ends without calling back.
  tweener = engine::Tween::PunchScale(*_transform, kPunch, kPunchSeconds, kPunchVibrato, kPunchElasticity)
                .SetEase(engine::Ease::InOutBack)
                .OnComplete([this] { tweener.Clear(); })
                .OnKill([this] { _transform->set_localScale({1, 1, 1}); });
}

void SelectIndicatorHelper::OnDestroy() {
  if (tweener.IsActive()) tweener.Kill();
}

}  // namespace vesk::games::uianimator::runtime
