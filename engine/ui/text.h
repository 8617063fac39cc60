// Text: a label drawn with a TrueType font inside its RectTransform, aligned on one of nine
// anchors; newlines break lines. Its texture comes from the TextCache (engine/render) and is asked
// for again only when the text, the size (font size x canvas scale, in pixels), the font or the
// alignment changes; colour and alpha are applied when drawing, so fades cost nothing.
//   auto* label = go->AddComponent<Text>();
//   label->text = "SCORE: 0";  label->fontSize = 64;  label->alignment = TextAnchor::MiddleCenter;
#pragma once
#include <string>

#include "engine/render/text_cache.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  ~Text() override;

  std::string text;
  // Height of the font in canvas units.
  int fontSize = 48;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Font file under the assets directory.
  std::string font = kDefaultFont;

  // Size of the rendered text in canvas units at its canvas' scale (renders it if needed; zero
  // when empty).
  Vector2 preferredSize();
  // Times the label took a new texture (tests, benchmarks).
  int renderCount() const { return renders_; }

  void Draw(const UiDrawContext& ctx, float groupAlpha) override;
  void Prepare(const UiDrawContext& ctx) override;
  void OnDestroy() override;

 private:
  // Takes a new texture if the text, pixel size, font or alignment changed; false when nothing
  // shows.
  bool Refresh(SDL_Renderer* r, int pixelSize);
  void Release();

  TextCache::Handle rendered_;
  std::string renderedText_;
  std::string renderedFont_;
  int renderedPixels_ = 0;
  TextAnchor renderedAlign_ = TextAnchor::MiddleCenter;
  float lastScale_ = 1;
  int renders_ = 0;
};

}  // namespace engine
