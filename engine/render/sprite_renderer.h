// SpriteRenderer: draws a sprite (a texture or a region of one) at its object's position,
// rotation and scale, tinted by `color`, in `sortingOrder`. Its world bounds come from the
// sprite's size and the Transform, so they are known even while the renderer is disabled or its
// object is switched off (the camera's rink is measured that way).
//   auto* sr = planet->AddComponent<SpriteRenderer>();
//   sr->sprite = Sprite::Load("sprites/planet_1.png", 213.0f);   sr->sortingOrder = 2;
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public WorldRenderer {
 public:
  std::shared_ptr<Sprite> sprite;  // nothing is drawn without one
  Color color = Color::white();    // multiplies the sprite's pixels
  bool flipX = false, flipY = false;

  // World-space box around the drawn sprite (zero size at the object without a sprite).
  Bounds bounds() const;

  void Draw(const DrawContext& ctx) override;
};

}  // namespace engine
