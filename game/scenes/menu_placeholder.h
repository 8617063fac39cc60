// Scene 1 until the main menu exists: a plain panel that says so, with a button that starts the
// game scene (it logs and stays when the build has no scene 2 yet) and one back to the splash.
#pragma once

namespace game {

void BuildMenuPlaceholder();

}  // namespace game
