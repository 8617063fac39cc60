#include "engine/fracture/sprite_fracture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/png_file.h"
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

// A pixel at least this opaque (0..255) belongs to the body of the art, not to its soft glow.
constexpr int kOpaqueAlpha = 200;
// Longest stretch of a piece's outer arc between two of its vertices (radians).
constexpr float kArcStep = 0.2f;

// The solid disc of a sprite's art, in texture pixels: the centre of its opaque pixels and the
// radius of a disc of their area.
struct OpaqueDisc {
  float cx, cy, radius;
};

// The solid disc inside `rect` of the texture file, worked out once per file and region. None
// when the file cannot be read (a texture made in code) or the region has no opaque pixel.
std::optional<OpaqueDisc> FindOpaqueDisc(const std::string& path, const Rect& rect) {
  static std::map<std::string, std::optional<OpaqueDisc>> cache;
  if (path.empty()) return std::nullopt;
  std::string key = path + "#" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," +
                    std::to_string(rect.width) + "," + std::to_string(rect.height);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<OpaqueDisc> disc;
  std::string error;
  SDL_Surface* rgba = LoadPngFile(Assets::Path(path), error);
  if (rgba && SDL_LockSurface(rgba) == 0) {
    int x0 = std::max(0, static_cast<int>(rect.x)), y0 = std::max(0, static_cast<int>(rect.y));
    int x1 = std::min(rgba->w, static_cast<int>(rect.x + rect.width));
    int y1 = std::min(rgba->h, static_cast<int>(rect.y + rect.height));
    double count = 0, sx = 0, sy = 0;
    for (int y = y0; y < y1; ++y) {
      const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      for (int x = x0; x < x1; ++x) {
        if (row[4 * x + 3] < kOpaqueAlpha) continue;  // bytes R, G, B, A
        count += 1;
        sx += x + 0.5;
        sy += y + 0.5;
      }
    }
    SDL_UnlockSurface(rgba);
    if (count > 0)
      disc = OpaqueDisc{static_cast<float>(sx / count), static_cast<float>(sy / count),
                        static_cast<float>(std::sqrt(count / kPi))};
  }
  if (rgba) SDL_FreeSurface(rgba);
  cache.emplace(std::move(key), disc);
  return disc;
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

  // Art with a soft glow breaks along its solid disc only: the glow goes with the hidden
  // sprite, so the pieces read as bits of the body rather than dark wedges with glowing corners.
  // Art without one (or unreadable) breaks across its whole rectangle.
  Vector2 discCentre{};
  float discRadius = 0;
  if (auto disc = FindOpaqueDisc(sprite.texture->path(), sprite.rect)) {
    float unitsPerPixelX = size.x / sprite.rect.width, unitsPerPixelY = size.y / sprite.rect.height;
    discCentre = {x0 + (disc->cx - sprite.rect.x) * unitsPerPixelX, y1 - (disc->cy - sprite.rect.y) * unitsPerPixelY};
    discRadius = disc->radius * std::min(unitsPerPixelX, unitsPerPixelY);
  }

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
    std::vector<Vector2> poly;
    if (discRadius > 0) {
      // A slice of the disc: its centre, then the arc from a0 to a1 (convex).
      int arcSteps = std::max(1, static_cast<int>(std::ceil((a1 - a0) / kArcStep)));
      poly.push_back(discCentre);
      for (int k = 0; k <= arcSteps; ++k) {
        float a = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(arcSteps);
        poly.push_back(discCentre + Vector2{std::cos(a), std::sin(a)} * discRadius);
      }
    } else {
      // A wedge of the rectangle: the pivot, the rim at a0, every corner between, the rim at a1.
      poly = {{0, 0}, RimPoint(a0, x0, x1, y0, y1)};
      std::vector<std::pair<float, Vector2>> between;
      for (const Vector2& c : corners) {
        float ca = Angle(c);
        while (ca < a0) ca += 2 * kPi;
        if (ca < a1) between.push_back({ca, c});
      }
      std::sort(between.begin(), between.end(), [](auto& l, auto& r) { return l.first < r.first; });
      for (auto& b : between) poly.push_back(b.second);
      poly.push_back(RimPoint(a1, x0, x1, y0, y1));
    }

    // Centroid and area of the fan.
    Vector2 centroid{};
    float area = 0;
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      Vector2 p = poly[k] - poly[0], q = poly[k + 1] - poly[0];
      float tri = 0.5f * std::fabs(p.x * q.y - p.y * q.x);
      centroid += (poly[0] + poly[k] + poly[k + 1]) * (tri / 3.0f);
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
