/*
 * Answers ray, box, circle and point queries against the Box2D world and forwards stepping and
 * gravity to it. The queries first call World::Sync, so fixtures stand where their Transforms are
 * now. Box and circle overlaps then gather candidates by bounding box, filter them with
 * World::Accepts and finish with an exact test in world space. Overlap and FixtureAt share one
 * static candidate list, so neither may run inside the other or on two threads at once.
 */
#include "engine/physics/physics2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::World;

namespace {

// Rays longer than this are cut (world units).
constexpr float kMaxRayDistance = 1e5f;
// Half size of the box used to find shapes under a point.
constexpr float kPointProbe = 1e-4f;

// A shape in world space for exact overlap tests: a circle or a convex polygon.
struct WorldShape {
  bool circle = false;
  b2Vec2 center{0, 0};
  float radius = 0;
  b2Vec2 v[b2_maxPolygonVertices];
  int n = 0;
};

// Applies the body's transform to the fixture's shape, so both sides of an overlap test are in
// world space and no later step needs the body's rotation.
WorldShape ShapeOf(const b2Fixture* f) {
  WorldShape s;
  const b2Transform& xf = f->GetBody()->GetTransform();
  if (f->GetType() == b2Shape::e_circle) {
    auto* c = static_cast<const b2CircleShape*>(f->GetShape());
    s.circle = true;
    s.center = b2Mul(xf, c->m_p);
    s.radius = c->m_radius;
  } else if (f->GetType() == b2Shape::e_polygon) {
    auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
    s.n = p->m_count;
    for (int i = 0; i < s.n; ++i) s.v[i] = b2Mul(xf, p->m_vertices[i]);
  }
  return s;
}

// Projection of a polygon on an axis.
void Project(const WorldShape& s, b2Vec2 axis, float& lo, float& hi) {
  lo = hi = b2Dot(s.v[0], axis);
  for (int i = 1; i < s.n; ++i) {
    float d = b2Dot(s.v[i], axis);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Half of a separating-axis test: projects both polygons on the normals of a's edges and looks for
// a gap. The axes need no unit length because both projections scale alike. Strict comparisons
// make touching shapes overlap: ranges 0..1 and 1..2 are not separated.
bool SeparatedOnEdges(const WorldShape& a, const WorldShape& b) {
  for (int i = 0; i < a.n; ++i) {
    b2Vec2 e = a.v[(i + 1) % a.n] - a.v[i];
    b2Vec2 axis{-e.y, e.x};
    float alo, ahi, blo, bhi;
    Project(a, axis, alo, ahi);
    Project(b, axis, blo, bhi);
    if (ahi < blo || bhi < alo) return true;
  }
  return false;
}

// Distance from a point to a convex polygon (0 inside).
float PolygonDistance(const WorldShape& p, b2Vec2 q) {
  // For a square with corners at +-1 and q = (3, 0), the right edge gives a cross product of -4,
  // so q is outside, and t = 0.5 picks (1, 0) at distance 2.
  bool inside = true;
  float best = 1e30f;
  for (int i = 0; i < p.n; ++i) {
    b2Vec2 a = p.v[i], b = p.v[(i + 1) % p.n];
    b2Vec2 e = b - a;
    if (b2Cross(e, q - a) < 0) inside = false;  // counter-clockwise polygons
    float t = std::clamp(b2Dot(q - a, e) / std::max(b2Dot(e, e), 1e-12f), 0.0f, 1.0f);
    best = std::min(best, b2Distance(q, a + t * e));
  }
  return inside ? 0.0f : best;
}

// The edge normals of both polygons must be tried, since a gap may show only on one polygon's
// axes. A circle whose centre lies inside a polygon has distance 0 and so overlaps whatever its
// radius.
bool Overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.circle && b.circle) return b2Distance(a.center, b.center) <= a.radius + b.radius;
  if (a.circle) return PolygonDistance(b, a.center) <= a.radius;
  if (b.circle) return PolygonDistance(a, b.center) <= b.radius;
  return !SeparatedOnEdges(a, b) && !SeparatedOnEdges(b, a);
}

class AabbCollector : public b2QueryCallback {
 public:
  explicit AabbCollector(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

// Scratch list kept between queries so its capacity is reused; each user clears it first.
std::vector<b2Fixture*>& Candidates() {
  static std::vector<b2Fixture*> v = [] {
    std::vector<b2Fixture*> r;
    r.reserve(64);
    return r;
  }();
  return v;
}

int Overlap(const WorldShape& query, const b2AABB& box, std::vector<Collider2D*>& results, int layerMask) {
  results.clear();
  World& w = World::Get();
  w.Sync();
  auto& cands = Candidates();
  cands.clear();
  AabbCollector collect(cands);
  w.world().QueryAABB(&collect, box);
  // Box2D's tree stores enlarged boxes, so a candidate may not really touch the query shape.
  for (b2Fixture* f : cands)
    if (World::Accepts(f, layerMask) && Overlaps(query, ShapeOf(f))) results.push_back(World::ColliderOf(f));
  return static_cast<int>(results.size());
}

WorldShape BoxShape(Vector2 point, Vector2 size, float angle, b2AABB& aabb) {
  WorldShape s;
  s.n = 4;
  float rad = angle * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  // Absolute sizes keep the corner order counter-clockwise, which PolygonDistance relies on; one
  // negative side would reverse it.
  float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};  // counter-clockwise
  aabb.lowerBound = {1e30f, 1e30f};
  aabb.upperBound = {-1e30f, -1e30f};
  // Size (2, 1) at 90 degrees sends corner (-1, -0.5) to (0.5, -1) from the centre, so the
  // bounding box is 1 wide and 2 high.
  for (int i = 0; i < 4; ++i) {
    s.v[i] = {point.x + corners[i][0] * cs - corners[i][1] * sn, point.y + corners[i][0] * sn + corners[i][1] * cs};
    aabb.lowerBound = b2Min(aabb.lowerBound, s.v[i]);
    aabb.upperBound = b2Max(aabb.upperBound, s.v[i]);
  }
  return s;
}

WorldShape CircleShape(Vector2 point, float radius, b2AABB& aabb) {
  WorldShape s;
  s.circle = true;
  s.center = {point.x, point.y};
  s.radius = std::fabs(radius);
  aabb.lowerBound = {point.x - s.radius, point.y - s.radius};
  aabb.upperBound = {point.x + s.radius, point.y + s.radius};
  return s;
}

// Box2D reports fixtures in no distance order, so each accepted hit shortens the ray and the last
// one stored is the closest. After a hit at fraction 0.5, one at 0.8 no longer counts.
class ClosestRay : public b2RayCastCallback {
 public:
  explicit ClosestRay(int mask) : mask_(mask) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!World::Accepts(f, mask_)) return -1.0f;  // ignore, go on
    hit = f;
    this->point = point;
    this->normal = normal;
    this->fraction = fraction;
    return fraction;  // only closer hits from now on
  }
  b2Fixture* hit = nullptr;
  b2Vec2 point{0, 0}, normal{0, 0};
  float fraction = 1;

 private:
  int mask_;
};

// Returns the first accepted fixture in tree order that contains the point, which need not be the
// nearest or topmost when several overlap. It does not sync, so callers do that first.
b2Fixture* FixtureAt(Vector2 p, int layerMask) {
  World& w = World::Get();
  auto& cands = Candidates();
  cands.clear();
  AabbCollector collect(cands);
  b2AABB box{{p.x - kPointProbe, p.y - kPointProbe}, {p.x + kPointProbe, p.y + kPointProbe}};
  w.world().QueryAABB(&collect, box);
  for (b2Fixture* f : cands)
    if (World::Accepts(f, layerMask) && f->TestPoint({p.x, p.y})) return f;
  return nullptr;
}

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

void Physics2D::Install() {
  // Guards against a second hook, which would step the world twice per tick.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Loop::hooks().physicsStep.push_back([](float dt) { Step(dt); });
}

Vector2 Physics2D::gravity() { return World::FromB2(World::Get().world().GetGravity()); }
void Physics2D::set_gravity(Vector2 g) { World::Get().world().SetGravity(World::ToB2(g)); }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  RaycastHit2D result;
  Vector2 dir = direction.normalized();
  // The negated comparison also rejects a NaN distance, which a plain distance < 0 would let
  // through.
  if (dir == Vector2{} || !(distance >= 0)) return result;
  distance = std::min(distance, kMaxRayDistance);
  World& w = World::Get();
  w.Sync();
  // The world's ray cast skips a shape that contains the start; report it at the origin.
  if (queriesStartInColliders) {
    if (b2Fixture* f = FixtureAt(origin, layerMask)) {
      result.collider = World::ColliderOf(f);
      result.point = origin;
      result.normal = -dir;
      return result;
    }
  }
  // A zero-length ray can only report a collider around its origin; Box2D's ray cast needs a
  // non-zero length.
  if (distance <= 0) return result;
  ClosestRay ray(layerMask);
  Vector2 end = origin + dir * distance;
  w.world().RayCast(&ray, World::ToB2(origin), World::ToB2(end));
  if (!ray.hit) return result;
  result.collider = World::ColliderOf(ray.hit);
  result.point = World::FromB2(ray.point);
  result.normal = World::FromB2(ray.normal);
  result.fraction = ray.fraction;
  // The fraction refers to the distance after the cut above: 0.4 of 5 units is 2.
  result.distance = ray.fraction * distance;
  return result;
}

int Physics2D::OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                                  int layerMask) {
  b2AABB aabb;
  WorldShape box = BoxShape(point, size, angle, aabb);
  return Overlap(box, aabb, results, layerMask);
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results, int layerMask) {
  b2AABB aabb;
  WorldShape circle = CircleShape(point, radius, aabb);
  return Overlap(circle, aabb, results, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask) {
  std::vector<Collider2D*> out;
  OverlapBoxNonAlloc(point, size, angle, out, layerMask);
  return out;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  OverlapCircleNonAlloc(point, radius, out, layerMask);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  World::Get().Sync();
  b2Fixture* f = FixtureAt(point, layerMask);
  return f ? World::ColliderOf(f) : nullptr;
}

void Physics2D::SyncTransforms() { World::Get().Sync(); }
void Physics2D::Step(float dt) { World::Get().Step(dt); }

// Leaves bodies, colliders and the loop hook in place, so tests must remove their own objects.
void Physics2D::ResetForTests() {
  World::Get().Reset();
  queriesHitTriggers = true;
  queriesStartInColliders = true;
}

}  // namespace engine
