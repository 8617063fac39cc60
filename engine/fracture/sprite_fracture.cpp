#include "engine/fracture/sprite_fracture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/geometry_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// How far (as a share of the even spacing) a cut may stray from its even place.
constexpr float kCutJitter = 0.35f;
// Fewest pieces a fracture makes.
constexpr int kMinPieces = 2;
// A piece's collider covers this share of the circle of its own area.
constexpr float kColliderShare = 0.7f;

// Where the ray from the origin at `angle` leaves the rectangle [x0, x1] x [y0, y1] (origin inside).
Vector2 RimPoint(float angle, float x0, float x1, float y0, float y1) {
  float dx = std::cos(angle), dy = std::sin(angle);
  float t = 1e30f;
  if (dx > 1e-6f) t = std::min(t, x1 / dx);
  if (dx < -1e-6f) t = std::min(t, x0 / dx);
  if (dy > 1e-6f) t = std::min(t, y1 / dy);
  if (dy < -1e-6f) t = std::min(t, y0 / dy);
  return {dx * t, dy * t};
}

float Angle(Vector2 p) {
  float a = std::atan2(p.y, p.x);
  return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

bool SpriteFracture::TryFracture() {
  if (fractured_) return false;
  auto* sr = GetComponent<SpriteRenderer>();
  if (!sr || !sr->sprite || !sr->sprite->texture) return false;
  const Sprite& sprite = *sr->sprite;
  fractured_ = true;

  // The sprite's rectangle in local units around the pivot, and its corners by angle.
  Vector2 size = sprite.worldSize();
  float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  const Vector2 corners[4] = {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}};
  float tw = static_cast<float>(sprite.texture->width()), th = static_cast<float>(sprite.texture->height());
  auto uvOf = [&](Vector2 p) {
    float u = (sprite.rect.x + (p.x - x0) / size.x * sprite.rect.width) / tw;
    float v = (sprite.rect.y + (y1 - p.y) / size.y * sprite.rect.height) / th;
    return Vector2{u, v};
  };

  int n = std::max(kMinPieces, maxPieces);
  float step = 2 * kPi / static_cast<float>(n);
  float start = Random::Range(0.0f, 2 * kPi);
  std::vector<float> cuts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) cuts[i] = start + step * (i + Random::Range(-kCutJitter, kCutJitter));

  Transform& t = transform();
  float rotation = t.rotationZ();
  Vector3 scale = t.lossyScale();
  Rigidbody2D* ownBody = GetComponent<Rigidbody2D>();
  float gravity = ownBody ? ownBody->gravityScale() : 0.0f;

  pieces_.clear();
  pieces_.push_back(&gameObject());
  for (int i = 0; i < n; ++i) {
    float a0 = cuts[i], a1 = (i + 1 < n) ? cuts[i + 1] : cuts[0] + 2 * kPi;
    // The wedge: the centre, the rim at a0, every corner between, the rim at a1 (convex).
    std::vector<Vector2> poly{{0, 0}, RimPoint(a0, x0, x1, y0, y1)};
    std::vector<std::pair<float, Vector2>> between;
    for (const Vector2& c : corners) {
      float ca = Angle(c);
      while (ca < a0) ca += 2 * kPi;
      if (ca < a1) between.push_back({ca, c});
    }
    std::sort(between.begin(), between.end(), [](auto& l, auto& r) { return l.first < r.first; });
    for (auto& b : between) poly.push_back(b.second);
    poly.push_back(RimPoint(a1, x0, x1, y0, y1));

    // Centroid and area of the fan.
    Vector2 centroid{};
    float area = 0;
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      float tri = 0.5f * std::fabs((poly[k].x) * (poly[k + 1].y) - (poly[k].y) * (poly[k + 1].x));
      centroid += (poly[k] + poly[k + 1]) * (tri / 3.0f);
      area += tri;
    }
    if (area <= 1e-8f) continue;
    centroid = centroid / area;

    auto* go = GameObject::Create(gameObject().name() + " piece " + std::to_string(i + 1));
    go->tag = gameObject().tag;
    go->layer = gameObject().layer;
    go->SetActive(false);
    go->transform().set_localScale(scale);
    go->transform().set_rotationZ(rotation);
    go->transform().set_position(t.TransformPoint(centroid));
    auto* mesh = go->AddComponent<GeometryRenderer>();
    mesh->texture = sprite.texture;
    mesh->color = sr->color;
    mesh->sortingOrder = keepSortingOrder ? sr->sortingOrder : piecesSortingOrder;
    for (const Vector2& p : poly) mesh->vertices.push_back({p - centroid, Color::white(), uvOf(p)});
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) mesh->indices.insert(mesh->indices.end(), {0, k, k + 1});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->set_gravityScale(gravity);
    rb->set_mass(pieceMass);
    go->AddComponent<CircleCollider2D>()->set_radius(kColliderShare * std::sqrt(area / kPi));
    pieces_.push_back(go);
  }

  // The whole sprite gives way to its pieces.
  sr->set_enabled(false);
  for (auto* c : gameObject().GetComponents<Collider2D>()) c->set_enabled(false);
  return pieces_.size() > 1;
}

}  // namespace engine
