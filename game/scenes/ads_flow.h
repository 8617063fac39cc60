// Dev scene "ads-flow": the game's own ad calls, by hand. It starts the SDK
// through the facade as the splash's agree does (consent, then Initialize) unless that already
// happened, and its buttons (arrows and Enter, or the pointer) make the calls of the game:
// request and show an interstitial, request a rewarded ad and watch it with a continuation,
// show and hide the banner. The status lines show the clock, both handlers' counters and the
// next allowed times; the continuation logs "ads-flow: reward continuation ran (N)".
//   orbitcat --headless --scene ads-flow --verbose --clock 2026-12-23T10:00:00Z --input flow.txt --frames 900
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildAdsFlow();

}  // namespace game
