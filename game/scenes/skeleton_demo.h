// Dev scene "skeleton-demo": the six shop skins of the cat side by side, each
// breathing in its idle loop and blinking at random 1-2 s intervals, the way the hero and the
// menu mascot do. Run: orbitcat --headless --scene skeleton-demo --frames 90 --screenshot out.png
#pragma once

namespace game {

// Builds the scene: a camera and one animated cat per skin of assets/skeleton/cat.json.
void BuildSkeletonDemo();

}  // namespace game
