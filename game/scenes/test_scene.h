// A small live scene: dots moved by routines and per-frame code, drawn straight with SDL.
// It shows that the loop, routines and window work before the real renderer exists.
#pragma once

namespace game {

void BuildTestScene();

}  // namespace game
