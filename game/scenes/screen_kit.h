// What the screen scenes are built from: a canvas over the night sky with its event system,
// buttons that carry the selection reticle (so arrows and Enter reach them), and panels the view
// kit animates.
//   Canvas* canvas = CreateScreenCanvas("SplashCanvas");
//   Button* agree = CreateReticleButton("Agree", panel, {.position = {0, -540}, .size = {620, 180}}, {.label = "AGREE"});
#pragma once
#include <string>

#include "engine/ui/ui_builder.h"
#include "game/uianimator/ui_view_types.h"

namespace engine {
class GameObject;
}

namespace vesk::games::uianimator::runtime {
class UIView;
}

namespace game {

// A root canvas (sorting order 10) with the background sky, and the scene's event system.
engine::Canvas* CreateScreenCanvas(const std::string& name);
// A button with the reticle helper on it.
engine::Button* CreateReticleButton(const std::string& name, engine::Transform& parent, const engine::UiPlace& place,
                                    const engine::UiButtonDef& def);
// Makes `panel` a view-kit panel (group alpha and a UIView with `onStart`); returns the view.
vesk::games::uianimator::runtime::UIView* AddPanelView(engine::GameObject& panel,
                                                       vesk::games::uianimator::runtime::OnStart onStart);

}  // namespace game
