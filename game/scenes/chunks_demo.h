// Dev scene "chunks-demo": the level column as the game builds it. Every chunk of the five tiers
// is built from the chunk files (switched off), then one chunk of each tier is placed, tier 1 at
// y = 2.5 up to tier 5 at 42.5, as the game's first, eleventh, ... chunks would be. The camera
// shows the 5-unit field (its edges drawn) two chunks at a time and climbs the column in 12 s;
// the cat marks the start, its jet flames cycling. Each placed chunk carries its decorations
// (glow, motes, stars); landing dust, coin sparkles and shot bursts go off now and then, with
// their sounds. --seed picks which chunk of each tier is shown.
//   orbitcat --headless --scene chunks-demo --frames 300 --screenshot out.png
#pragma once

namespace game {

inline constexpr int kChunksDemoScene = 110;

// Builds the scene's objects (the scene manager calls it).
void BuildChunksDemo();

}  // namespace game
