// Dev scenes of the UI view kit and the transition kit: "viewkit-demo" shows an animated
// panel with the reticle on its first button; its buttons hide the panel, fade in place (a
// preference is written while the screen is covered) and fade to "viewkit-demo-2", which
// fades back.
#pragma once

namespace game {

void BuildViewKitDemo();
void BuildViewKitDemo2();

}  // namespace game
