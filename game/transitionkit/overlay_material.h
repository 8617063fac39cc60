// The material each transition overlay draws with (internal to the kit): the overlay shader
// found by name ("Fader" for the fade, "Circle" for the iris) and a 1x1 fully transparent black
// main texture ("FadeTexture" / "OpenCirceTexture"). The shaders draw in "_Color" only, so the
// texture is made only when a renderer exists.
#pragma once
#include <memory>

#include "engine/render/material.h"

namespace vesk::games::transitionkit::detail {

std::shared_ptr<engine::Material> MakeOverlayMaterial(const char* shaderName);

}  // namespace vesk::games::transitionkit::detail
