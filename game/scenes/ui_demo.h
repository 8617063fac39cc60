// Dev scene "ui-demo": a panel of four buttons in a 2x2 grid that fades and
// scales in by a sequence, is driven by arrows, the D-pad, Enter, the south button or the pointer,
// and punches the button that was clicked. A status line shows the selection and the last click,
// and a countdown ring shows the radial fill.
//   orbitcat --headless --scene ui-demo --frames 30 --screenshot during.png
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildUiDemoScene();

}  // namespace game
