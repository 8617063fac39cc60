// Dev scene "hero-demo" (build index 130): the hero and the camera on a short column of planets,
// with a small driver in place of the session controller. The cat rises from below to the first
// planet, lands and circles it with the aim guide; Space, Up or a tap fires it. A small asteroid
// sits in the way on the right; a knocked-off cat is put back on the lowest planet in view after
// two seconds. The camera follows upwards only and shakes on landings; jet flames, landing dust,
// the shot burst and the sounds come from the game scene's effects.
//   orbitcat --headless --scene hero-demo --frames 120 --screenshot out.png
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildHeroDemo();

}  // namespace game
