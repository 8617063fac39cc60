/*
 * Builds UI objects in layers: images and texts start from a bare rectangle, and a button is an
 * image with a Button on the same object plus, when labelled, a stretched text child. Each helper
 * creates the object, adds its component and then copies the definition's fields into it. Parents
 * are given at creation, so the canvas has to be made before anything placed on it.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standard_input_module.h"

namespace engine {

Canvas* Ui::CreateCanvas(const std::string& name, int sortingOrder, float matchWidthOrHeight) {
  GameObject* go = GameObject::Create<RectTransform>(name);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->scaler.matchWidthOrHeight = matchWidthOrHeight;
  canvas->set_sortingOrder(sortingOrder);
  // Runs after matchWidthOrHeight is set, so this layout already uses the requested scaling.
  canvas->LayoutRoot();
  go->AddComponent<GraphicRaycaster>();
  return canvas;
}

RectTransform* Ui::CreateRect(const std::string& name, Transform& parent, const UiPlace& place) {
  GameObject* go = GameObject::Create<RectTransform>(name, &parent);
  // The cast relies on Create<RectTransform> above having made the object's transform of that
  // type.
  auto& rt = static_cast<RectTransform&>(go->transform());
  // Stretching passes none of the other fields on, so the anchor and pivot are ignored as well.
  if (place.stretch) rt.Stretch();
  else rt.Place(place.anchor, place.position, place.size, place.pivot);
  return &rt;
}

Image* Ui::CreateImage(const std::string& name, Transform& parent, const UiPlace& place, const UiImageDef& def) {
  RectTransform* rt = CreateRect(name, parent, place);
  auto* image = rt->gameObject().AddComponent<Image>();
  if (!def.sprite.empty()) image->sprite = Sprite::Load(def.sprite);
  image->color = def.color;
  image->raycastTarget = def.raycastTarget;
  return image;
}

Text* Ui::CreateText(const std::string& name, Transform& parent, const UiPlace& place, const UiTextDef& def) {
  RectTransform* rt = CreateRect(name, parent, place);
  auto* text = rt->gameObject().AddComponent<Text>();
  text->text = def.text;
  text->fontSize = def.fontSize;
  text->color = def.color;
  text->alignment = def.alignment;
  text->font = def.font;
  return text;
}

Button* Ui::CreateButton(const std::string& name, Transform& parent, const UiPlace& place, const UiButtonDef& def) {
  // raycastTarget keeps its default of true, which the button needs: the pointer hits a graphic,
  // and the input module looks for the control from there.
  Image* image = CreateImage(name, parent, place, {.sprite = def.sprite, .color = def.color});
  auto* button = image->gameObject().AddComponent<Button>();
  button->targetGraphic = image;
  // Text switches its raycastTarget off when constructed and CreateText leaves it so, which lets
  // the pointer through the label to the button's image.
  if (!def.label.empty())
    CreateText("Label", image->transform(), {.stretch = true},
               {.text = def.label, .fontSize = def.fontSize, .color = def.labelColor});
  return button;
}

EventSystem* Ui::CreateEventSystem() {
  GameObject* go = GameObject::Create("EventSystem");
  auto* es = go->AddComponent<EventSystem>();
  go->AddComponent<StandardInputModule>();
  return es;
}

}  // namespace engine
