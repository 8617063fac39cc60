// Dev scene "device-demo": logs what the device bridge answers for the --device profile and
// shows a long toast followed by a short one, so the toast overlay can be seen and captured.
//   orbitcat --headless --scene device-demo --frames 60 --screenshot toast.png
#pragma once

namespace game {

// Builds the scene (a camera-less object with the demo component).
void BuildDeviceDemo();

}  // namespace game
