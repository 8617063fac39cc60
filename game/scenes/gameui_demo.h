// Dev scene "gameui-demo" (build index 131): the in-game screens over a still starfield, driven
// by keys instead of a run, with a run score of 42. 1 HUD, 2 save-me offer (5 s ring, price
// rising 10, 20, 30 ...), 3 end of the run (the count-up when 42 beats the stored best, else
// game over), 4 game over, 5 gift box (as if a rewarded ad had been watched), G and E the two
// praise labels. The panels' own buttons work as in the game (arrows or D-pad and Enter).
//   orbitcat --headless --scene gameui-demo --frames 200 --input keys.txt --screenshot out.png
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildGameUIDemo();

}  // namespace game
