// Dev scene "ads-demo": drives the ad-mediation stand-in by hand. Buttons or
// keys: I initialise the SDK, L load and S show an interstitial, R load and W watch a rewarded ad
// (the reward is logged), B toggle the banner. The status lines show the SDK's events as they
// arrive; "taps below" counts the taps that reached the scene, which stays put while an ad shows.
//   orbitcat --headless --scene ads-demo --input ads.txt --frames 200 --screenshot ad.png
#pragma once

namespace game {

// Builds the scene's objects (the scene manager calls it).
void BuildAdsDemo();

}  // namespace game
