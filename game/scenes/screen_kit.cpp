/*
 * Bundles the set-up steps that screen builders share, so their canvases, buttons and panels come
 * out alike. The functions keep no state; each returns the object it made for the caller to adjust
 * further.
 */
#include "game/scenes/screen_kit.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/uianimator/select_indicator_helper.h"
#include "game/uianimator/ui_view.h"

namespace game {

using namespace engine;
using vesk::games::uianimator::runtime::OnStart;
using vesk::games::uianimator::runtime::SelectIndicatorHelper;
using vesk::games::uianimator::runtime::UIView;

Canvas* CreateScreenCanvas(const std::string& name) {
  Ui::CreateEventSystem();
  Canvas* canvas = Ui::CreateCanvas(name, 10);
  // Made first so that it lies behind what the caller adds later, and kept out of pointer hits.
  Ui::CreateImage("Background", canvas->transform(), {.stretch = true},
                  {.sprite = "sprites/background.png", .raycastTarget = false});
  return canvas;
}

Button* CreateReticleButton(const std::string& name, Transform& parent, const UiPlace& place, const UiButtonDef& def) {
  Button* b = Ui::CreateButton(name, parent, place, def);
  b->gameObject().AddComponent<SelectIndicatorHelper>();
  return b;
}

UIView* AddPanelView(GameObject& panel, OnStart onStart) {
  // Adds both components without looking for existing ones, so call it once per panel.
  panel.AddComponent<CanvasGroup>();
  auto* view = panel.AddComponent<UIView>();
  view->OnStart = onStart;
  return view;
}

}  // namespace game
