// Dev scene "demo-world": the engine's world features on one screen. Five
// planets of the five sizes with circle colliders, a cat circling the largest one with the aim
// guide (a ray to the planet ahead, gradient line, fading and back), landing-dust bursts on the
// planets, a shot burst and the shoot sound on Fire1 (Space) or a tap, and continuous fields of
// stars and glow behind everything.
//   orbitcat --headless --scene demo-world --frames 120 --screenshot out.png
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildDemoWorld();

}  // namespace game
