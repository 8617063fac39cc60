// Dev scenes of the UI view kit and the transition kit: "viewkit-demo" (103) shows an animated
// panel with the reticle on its first button; its buttons hide the panel, fade in place (a
// preference is written while the screen is covered) and fade to "viewkit-demo-2" (104), which
// fades back.
#pragma once

namespace game {

// Build index and --scene names of the two dev scenes.
inline constexpr int kViewKitDemoScene = 103;
inline constexpr int kViewKitDemo2Scene = 104;

void BuildViewKitDemo();
void BuildViewKitDemo2();

}  // namespace game
