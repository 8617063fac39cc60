// Builder helpers for scenes made in code: a canvas, rectangles, images, labels, buttons and the
// event system, each placed by one UiPlace (anchor, position, size, pivot in canvas units).
// Every function returns the new component; its object is reachable through gameObject().
//   Canvas* canvas = Ui::CreateCanvas("MenuCanvas", 10);
//   Button* play = Ui::CreateButton("Play", canvas->transform(), {.position = {0, -200}, .size = {600, 160}},
//                                   {.label = "PLAY"});
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {

class Transform;
class RectTransform;
class Canvas;
class Image;
class Button;
class EventSystem;

struct UiPlace {
  Vector2 anchor{0.5f, 0.5f};
  Vector2 position{};
  Vector2 size{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  bool stretch = false;  // fill the parent instead (position and size ignored)
};

struct UiImageDef {
  std::string sprite{};  // path under assets/, empty for a plain colour
  Color color = Color::white();
  bool raycastTarget = true;
};

struct UiTextDef {
  std::string text{};
  int fontSize = 48;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  std::string font = kDefaultFont;
};

struct UiButtonDef {
  std::string sprite = "ui/button.png";
  Color color = Color::white();
  std::string label{};  // a child Text named "Label" when not empty
  int fontSize = 56;
  Color labelColor = Color::white();
};

struct Ui {
  // A root object "name" with a Canvas (scaled from 1080x1920) and a GraphicRaycaster.
  static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0, float matchWidthOrHeight = 0.5f);
  // An empty rectangle under `parent`.
  static RectTransform* CreateRect(const std::string& name, Transform& parent, const UiPlace& place);
  static Image* CreateImage(const std::string& name, Transform& parent, const UiPlace& place, const UiImageDef& def);
  static Text* CreateText(const std::string& name, Transform& parent, const UiPlace& place, const UiTextDef& def);
  static Button* CreateButton(const std::string& name, Transform& parent, const UiPlace& place,
                              const UiButtonDef& def);
  // An object "EventSystem" with an EventSystem and its StandardInputModule.
  static EventSystem* CreateEventSystem();
};

}  // namespace engine
