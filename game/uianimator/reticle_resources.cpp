#include "game/uianimator/reticle_resources.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/uianimator/ui_select_reticle.h"

namespace vesk::games::uianimator::runtime {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;

// The frame picture and the size each corner bracket is drawn at (canvas units).
constexpr const char* kFrameSprite = "ui/reticle_frame.png";
constexpr float kCornerSize = 56.0f;
// Frame tint: a warm highlight that reads on the game's dark panels and blue buttons.
constexpr engine::Color kFrameColor{1.0f, 0.86f, 0.35f, 1.0f};

GameObject* BuildReticle(engine::Transform* parent) {
  GameObject* root = GameObject::Create<RectTransform>("UISelectReticle", parent);
  auto& rt = static_cast<RectTransform&>(root->transform());
  rt.Stretch();
  // The reticle's own image stays clear: the corners below draw the frame.
  auto* image = root->AddComponent<Image>();
  image->color = engine::Color::clear();
  image->raycastTarget = false;

  auto texture = engine::Texture::Load(kFrameSprite);
  float half = texture ? texture->width() / 2.0f : 0.0f;
  float halfH = texture ? texture->height() / 2.0f : 0.0f;
  struct Corner {
    const char* name;
    Vector2 anchor;      // corner of the element, also the pivot
    engine::Rect region;  // quarter of the frame picture (top-left origin)
  };
  const Corner corners[] = {
      {"TopLeft", {0, 1}, {0, 0, half, halfH}},
      {"TopRight", {1, 1}, {half, 0, half, halfH}},
      {"BottomLeft", {0, 0}, {0, halfH, half, halfH}},
      {"BottomRight", {1, 0}, {half, halfH, half, halfH}},
  };
  for (const Corner& c : corners) {
    GameObject* go = GameObject::Create<RectTransform>(c.name, &rt);
    static_cast<RectTransform&>(go->transform()).Place(c.anchor, {0, 0}, {kCornerSize, kCornerSize}, c.anchor);
    auto* corner = go->AddComponent<Image>();
    if (texture) corner->sprite = engine::Sprite::Create(texture, c.region);
    corner->color = kFrameColor;
    corner->raycastTarget = false;
  }
  root->AddComponent<UISelectReticle>();
  return root;
}

}  // namespace

void RegisterReticleResources() {
  engine::Resources::RegisterTemplate(kReticleTemplate, BuildReticle);
  auto settings = std::make_shared<UISelectReticleSO>();
  settings->DefaultReticle = kReticleTemplate;
  engine::Resources::RegisterAsset<UISelectReticleSO>(kReticleSettingsAsset, settings);
}

}  // namespace vesk::games::uianimator::runtime
