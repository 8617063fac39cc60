// Design-time content of the reticle: the object template "UISelectReticle" (a focus frame drawn
// as four corner brackets from ui/reticle_frame.png, so the corners stay crisp at any element
// size) and the settings asset "UISelecReticleDB" that points at it. Registered once at start-up.
#pragma once

namespace vesk::games::uianimator::runtime {

// Template name of the reticle object.
inline constexpr const char* kReticleTemplate = "UISelectReticle";

// Registers the template and the settings asset with the engine's Resources (replacing earlier ones).
void RegisterReticleResources();

}  // namespace vesk::games::uianimator::runtime
