// Scene 0, the splash: the privacy panel (title, a line on why the age is asked, the age with
// its minus and plus buttons, the privacy and terms links, AGREE) over the night sky, and the
// logo panel shown after agreeing. Every button carries the selection reticle, so arrows and
// Enter reach all of them.
#pragma once

namespace game {

void BuildSplashScene();
// Starts decoding the splash's largest images on their threads (main calls it at process start
// when the splash comes first): they are ready by the first frame instead of holding it up.
void PrefetchSplashImages();

}  // namespace game
