// The UI tests' fixture (headless window, fresh state, input and tweens) and a small panel: a root
// canvas with a stretched "Panel" (CanvasGroup + UIView) holding three buttons that carry the
// reticle helper. The reticle's resources are registered unless a test removes them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_fixture.h"
#include "game/uianimator/reticle_resources.h"
#include "game/uianimator/select_indicator_helper.h"
#include "game/uianimator/ui_select_reticle.h"
#include "game/uianimator/ui_view.h"
#include "support/test_support.h"

namespace vesk::games::uianimator::runtime {

// The controls arrows reach from `from`, itself included, by walking every direction again from
// each control found.
inline std::vector<engine::Selectable*> ReachableByArrows(engine::Selectable* from) {
  std::vector<engine::Selectable*> seen = {from};
  for (size_t i = 0; i < seen.size(); ++i)
    for (auto d : {engine::NavDirection::Up, engine::NavDirection::Down, engine::NavDirection::Left,
                   engine::NavDirection::Right})
      if (engine::Selectable* next = seen[i]->FindSelectableOnNavigate(d);
          next && std::find(seen.begin(), seen.end(), next) == seen.end())
        seen.push_back(next);
  return seen;
}

// The controls of a shown panel a player can use: active and interactable.
inline size_t UsableControls(const UIView& view) {
  size_t n = 0;
  for (const auto& s : view.SelectableChilds)
    if (s && s->IsInteractable()) ++n;
  return n;
}

class ViewKitTest : public UiTest {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    UiTest::SetUp();
    UISelectReticle::Setup();
    RegisterReticleResources();
  }
  // Frames for `seconds` of real time (rounded up to whole frames).
  static void Seconds(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.999)); }

  // Builds the canvas and the panel (inactive views are not started until a frame runs).
  UIView* MakePanel(bool withButtons = true, bool ownCanvas = false) {
    canvas = engine::Ui::CreateCanvas("Canvas", 5);
    engine::RectTransform* rect = engine::Ui::CreateRect("Panel", canvas->transform(), {.stretch = true});
    panel = &rect->gameObject();
    group = panel->AddComponent<engine::CanvasGroup>();
    if (ownCanvas) panel->AddComponent<engine::Canvas>();
    buttons.clear();
    if (withButtons) {
      for (int i = 0; i < 3; ++i) {
        auto* b = engine::Ui::CreateButton("Button" + std::to_string(i), *rect,
                                           {.position = {0, 300.0f - 300 * i}, .size = {600, 160}}, {});
        b->gameObject().AddComponent<SelectIndicatorHelper>();
        buttons.push_back(b);
      }
    }
    view = panel->AddComponent<UIView>();
    return view;
  }
  engine::RectTransform& PanelRect() const { return static_cast<engine::RectTransform&>(panel->transform()); }
  static engine::GameObject* Selected() {
    auto* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
  }

  engine::Canvas* canvas = nullptr;
  engine::GameObject* panel = nullptr;
  engine::CanvasGroup* group = nullptr;
  UIView* view = nullptr;
  std::vector<engine::Button*> buttons;
};

}  // namespace vesk::games::uianimator::runtime
