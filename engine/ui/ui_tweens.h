// Tween shortcuts for UI properties: anchored position and size of a RectTransform, the alpha of
// a CanvasGroup, the colour and alpha of a graphic (Image or Text), an image's fill. Each names
// the component as its target (Tweens::Kill(&group) finds it; destroying it ends the tween
// quietly). Transform properties (scale, rotation, position) use the Tween shortcuts themselves.
//   Sequence s = Sequence::Create();
//   s.Append(UiTween::Fade(*group, 1, 0.25f)).Join(Tween::Scale(rt, 1.0f, 0.25f).SetEase(Ease::OutBack));
#pragma once
#include "engine/tween/tween.h"

namespace engine {

class RectTransform;
class CanvasGroup;
class Graphic;
class Image;

struct UiTween {
  // Anchored position to `to` (canvas units), optionally snapped to whole units.
  static Tween AnchorMove(RectTransform& rt, Vector2 to, float duration, bool snapping = false);
  // Size delta to `to` (canvas units).
  static Tween Resize(RectTransform& rt, Vector2 to, float duration);
  // Group alpha to `to` (0..1).
  static Tween Fade(CanvasGroup& group, float to, float duration);
  // Colour alpha of an Image or Text to `to` (0..1); the other channels stay.
  static Tween Fade(Graphic& graphic, float to, float duration);
  // Whole colour of an Image or Text.
  static Tween ColorTo(Graphic& graphic, Color to, float duration);
  // Fill amount of a filled image (0..1).
  static Tween Fill(Image& image, float to, float duration);
};

}  // namespace engine
