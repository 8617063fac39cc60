// A small live scene: a planet with two dots circling it, moved by per-frame code and pulsed by
// a routine, drawn by sprite renderers through an orthographic camera. It shows that the loop,
// routines and the renderer work without any game content.
//   orbitcat --headless --frames 60 --screenshot out.png
#pragma once

namespace game {

void BuildTestScene();

}  // namespace game
