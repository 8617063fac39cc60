// Image: a sprite (or plain colour when it has none) stretched over its RectTransform, tinted by
// its colour. Filled images show only a share of themselves: horizontally, vertically, or radially
// around the centre (a countdown ring: a ring sprite, Radial360, fillAmount from 1 down to 0).
//   auto* ring = go->AddComponent<Image>();
//   ring->sprite = Sprite::Load("ui/ring.png");  ring->type = ImageType::Filled;  ring->fillAmount = 0.4f;
#pragma once
#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

struct Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a radial fill begins.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
 public:
  // Null draws the plain colour (the 1x1 white texture).
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Radial: FillOrigin; horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
  int fillOrigin = static_cast<int>(FillOrigin::Bottom);
  // Radial fills sweep clockwise (on screen) from the origin when true.
  bool fillClockwise = true;
  // Share shown, 0..1 (Filled only).
  float fillAmount = 1.0f;

  // Sizes the rectangle to the sprite's pixels (canvas units).
  void SetNativeSize();
  // The fill outline in normalised rect coordinates (centre first for radial fills); returns the
  // number of points written to `out` (up to 8; 0 when nothing shows).
  int FillPolygon(Vector2 out[8]) const;

  void Draw(const UiDrawContext& ctx, float groupAlpha) override;
  // Uploads the sprite's texture when its pixels are in, without waiting for a decode.
  void Prepare(const UiDrawContext& ctx) override;
};

}  // namespace engine
