#include "engine/render/software_draw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/window.h"

namespace engine {
namespace {

// Pixels of scaled pictures kept at most (4 bytes each); the least recently drawn go first.
constexpr long long kMaxKeptPixels = 4 << 20;
// A scaled copy larger than this is left to SDL (a picture that big is not worth keeping).
constexpr long long kMaxPicturePixels = 1 << 20;
// Pictures are kept in textures rounded up to this many pixels a side, so that a picture left
// undrawn can hand its texture to a new one of about its size (sprites are drawn at ever new
// sizes: planets of random scale, shrinking particles) instead of a texture being made.
constexpr int kPictureGrain = 32;
// Frames a picture goes undrawn before its texture may be handed on.
constexpr int64_t kIdleFrames = 30;

int Grain(int v) { return (v + kPictureGrain - 1) / kPictureGrain * kPictureGrain; }

struct Key {
  SDL_Texture* tex;
  int sx, sy, sw, sh;  // region of the texture
  int w, h;            // size drawn, in pixels
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.tex);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001b3ull;
    return static_cast<size_t>(h);
  }
};

struct Picture {
  SDL_Texture* pic = nullptr;  // the picture is its top left w x h pixels
  uint64_t lastUse = 0;
  bool stale = false;  // the texture's pixels changed since the picture was drawn
  int64_t lastFrame = 0;  // Time::frameCount when last drawn
  int tw = 0, th = 0;     // the texture's size
  Uint32 format = 0;
};

// SDL keeps one blit set-up per surface and makes it anew (allocating) whenever the surface's
// copy flags change: colour modulation on or off, alpha modulation on or off, the blend mode.
// A texture drawn under two sets of flags in a frame would be set up twice a frame; instead each
// further set of flags draws from a twin: the same pixels in a texture of its own.
// Drawing into another target than the output moves the set-up too, so the target counts as one
// more flag.
constexpr int kFlagSets = 4 * 5 * 2;  // modulation (none, colour, alpha, both) x blend mode (5) x target

struct Twins {
  int home = -1;  // the flags the texture itself is drawn with
  SDL_Texture* twin[kFlagSets] = {};
  bool stale = false;  // the texture's pixels changed since the twins were copied
};

struct State {
  SDL_Renderer* owner = nullptr;  // the renderer the pictures belong to
  uint64_t ownerGeneration = 0;
  std::unordered_map<Key, Picture, KeyHash> pictures;
  long long keptPixels = 0;
  uint64_t uses = 0;
  long long made = 0;
  // Output-sized targets untextured triangles are filled into, one per blend mode (BLEND, ADD).
  SDL_Texture* scratch[2] = {nullptr, nullptr};
  Uint32 scratchFormat = 0;
  int scratchW = 0, scratchH = 0;
  std::unordered_map<SDL_Texture*, Twins> twins;
  long long twinsMade = 0;
};

State& S() {
  static State* s = new State();  // process lifetime: textures may be released after main returns
  return *s;
}

// True while the pictures belong to the window's live renderer.
bool OwnerLives() {
  auto& s = S();
  return s.owner && s.owner == Window::renderer() && s.ownerGeneration == Window::rendererGeneration();
}

// Pictures are kept for the window's renderer only (whose lifetime is known); a new renderer
// starts afresh (the old one freed them with itself).
void UseRenderer(SDL_Renderer* r) {
  auto& s = S();
  if (OwnerLives()) return;
  s.pictures.clear();
  s.twins.clear();
  s.keptPixels = 0;
  s.scratch[0] = s.scratch[1] = nullptr;
  s.owner = r;
  s.ownerGeneration = Window::rendererGeneration();
  s.pictures.reserve(256);  // buckets for a scene's pictures and twins, made once
  s.twins.reserve(256);
}

void DropTwins(SDL_Texture* tex) {
  auto& s = S();
  auto it = s.twins.find(tex);
  if (it == s.twins.end()) return;
  for (SDL_Texture* t : it->second.twin)
    if (t) SDL_DestroyTexture(t);
  s.twins.erase(it);
}

void Drop(std::unordered_map<Key, Picture, KeyHash>::iterator it) {
  auto& s = S();
  s.keptPixels -= static_cast<long long>(it->second.tw) * it->second.th;
  DropTwins(it->second.pic);
  SDL_DestroyTexture(it->second.pic);
  s.pictures.erase(it);
}

void EvictFor(long long pixels) {
  auto& s = S();
  while (!s.pictures.empty() && s.keptPixels + pixels > kMaxKeptPixels) {
    auto oldest = s.pictures.begin();
    for (auto it = s.pictures.begin(); it != s.pictures.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    Drop(oldest);
  }
}

struct TextureState {
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

TextureState StateOf(SDL_Texture* tex) {
  TextureState t;
  SDL_GetTextureColorMod(tex, &t.r, &t.g, &t.b);
  SDL_GetTextureAlphaMod(tex, &t.a);
  SDL_GetTextureBlendMode(tex, &t.blend);
  return t;
}

void SetState(SDL_Texture* tex, const TextureState& t) {
  SDL_SetTextureColorMod(tex, t.r, t.g, t.b);
  SDL_SetTextureAlphaMod(tex, t.a);
  SDL_SetTextureBlendMode(tex, t.blend);
}

// Which of the kFlagSets a state draws under; -1 for a blend mode of the game's own making.
int FlagSet(const TextureState& t) {
  int blend = -1;
  switch (t.blend) {
    case SDL_BLENDMODE_NONE: blend = 0; break;
    case SDL_BLENDMODE_BLEND: blend = 1; break;
    case SDL_BLENDMODE_ADD: blend = 2; break;
    case SDL_BLENDMODE_MOD: blend = 3; break;
    case SDL_BLENDMODE_MUL: blend = 4; break;
    default: return -1;
  }
  const int modulation = ((t.r & t.g & t.b) != 255 ? 1 : 0) | (t.a != 255 ? 2 : 0);
  return blend * 4 + modulation;
}

// Copies the whole of `from` into `to` (same size and format), pixel for pixel.
bool CopyPixels(SDL_Renderer* r, SDL_Texture* from, SDL_Texture* to) {
  const TextureState kept = StateOf(from);
  SetState(from, {255, 255, 255, 255, SDL_BLENDMODE_NONE});
  SDL_Texture* target = SDL_GetRenderTarget(r);
  const bool ok = SDL_SetRenderTarget(r, to) == 0 && SDL_RenderCopy(r, from, nullptr, nullptr) == 0;
  SDL_SetRenderTarget(r, target);
  SetState(from, kept);
  return ok;
}

// The texture to draw `tex` with under its current state: itself, or the twin kept for that
// state's flags (made on first need), given the same state. Window renderer only.
SDL_Texture* ForFlags(SDL_Renderer* r, SDL_Texture* tex) {
  if (r != Window::renderer()) return tex;
  UseRenderer(r);
  const TextureState state = StateOf(tex);
  int set = FlagSet(state);
  if (set < 0) return tex;
  if (SDL_GetRenderTarget(r)) set += kFlagSets / 2;
  auto& s = S();
  Twins& t = s.twins[tex];
  if (t.home < 0) t.home = set;
  if (t.home == set) return tex;
  if (t.stale) {
    for (SDL_Texture* twin : t.twin)
      if (twin) CopyPixels(r, tex, twin);
    t.stale = false;
  }
  if (!t.twin[set]) {
    Uint32 format = 0;
    int w = 0, h = 0, access = 0;
    if (SDL_QueryTexture(tex, &format, &access, &w, &h) != 0) return tex;
    SDL_Texture* twin = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!twin) return tex;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(tex, &mode);
    SDL_SetTextureScaleMode(twin, mode);
    if (!CopyPixels(r, tex, twin)) {
      SDL_DestroyTexture(twin);
      return tex;
    }
    t.twin[set] = twin;
    ++s.twinsMade;
  }
  SetState(t.twin[set], state);
  return t.twin[set];
}

// Draws the region `src` of `tex` into all of `pic` (w x h) as SDL's software renderer scales
// it: nearest texels, no blending, no modulation.
bool DrawScaled(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& src, SDL_Texture* pic, int w, int h) {
  const TextureState kept = StateOf(tex);
  SetState(tex, {255, 255, 255, 255, SDL_BLENDMODE_NONE});
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_Rect all{0, 0, w, h};
  bool ok = SDL_SetRenderTarget(r, pic) == 0 && SDL_RenderCopy(r, tex, &src, &all) == 0;
  SDL_SetRenderTarget(r, target);
  SetState(tex, kept);
  return ok;
}

// The region `src` of `tex` scaled to w x h as SDL's software renderer scales it (nearest
// texels, no blending, no modulation), kept; null when it cannot be made.
SDL_Texture* ScaledPicture(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, const SDL_Rect& src, int w, int h) {
  auto& s = S();
  UseRenderer(r);
  Key key{tex, src.x, src.y, src.w, src.h, w, h};
  if (auto it = s.pictures.find(key); it != s.pictures.end()) {
    it->second.lastUse = ++s.uses;
    it->second.lastFrame = Time::frameCount;
    if (it->second.stale) {
      if (!DrawScaled(r, tex, src, it->second.pic, w, h)) return nullptr;
      it->second.stale = false;
      if (auto t = s.twins.find(it->second.pic); t != s.twins.end()) t->second.stale = true;
    }
    return it->second.pic;
  }
  const int tw = Grain(w), th = Grain(h);
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(tex, &mode);
  // A picture of the same texture size left undrawn gives its texture and its node: the least
  // recently drawn of those last drawn under the flags this one will be (its twins still serve),
  // else the least recently drawn.
  const int want = FlagSet(StateOf(tex)) + (SDL_GetRenderTarget(r) ? kFlagSets / 2 : 0);
  auto idle = s.pictures.end();
  bool idleSameFlags = false;
  for (auto it = s.pictures.begin(); it != s.pictures.end(); ++it) {
    const Picture& p = it->second;
    if (p.tw != tw || p.th != th || p.format != format || Time::frameCount - p.lastFrame <= kIdleFrames) continue;
    auto t = s.twins.find(p.pic);
    const bool sameFlags = t == s.twins.end() || t->second.home < 0 || t->second.home == want;
    if (idle == s.pictures.end() || (sameFlags && !idleSameFlags) ||
        (sameFlags == idleSameFlags && p.lastUse < idle->second.lastUse)) {
      idle = it;
      idleSameFlags = sameFlags;
    }
  }
  if (idle != s.pictures.end()) {
    auto node = s.pictures.extract(idle);
    Picture& p = node.mapped();
    SDL_SetTextureScaleMode(p.pic, mode);
    if (!DrawScaled(r, tex, src, p.pic, w, h)) {
      s.keptPixels -= static_cast<long long>(p.tw) * p.th;
      DropTwins(p.pic);
      SDL_DestroyTexture(p.pic);
      return nullptr;
    }
    if (auto t = s.twins.find(p.pic); t != s.twins.end()) {
      if (idleSameFlags) {
        t->second.stale = true;  // copied again when next used
      } else {
        // They served the last picture's flags; the new one starts with none.
        for (SDL_Texture*& twin : t->second.twin)
          if (twin) SDL_DestroyTexture(std::exchange(twin, nullptr));
        t->second.home = -1;
        t->second.stale = false;
      }
    }
    node.key() = key;
    p.lastUse = ++s.uses;
    p.lastFrame = Time::frameCount;
    p.stale = false;
    ++s.made;
    return s.pictures.insert(std::move(node)).position->second.pic;
  }
  const long long pixels = static_cast<long long>(tw) * th;
  EvictFor(pixels);
  SDL_Texture* pic = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, tw, th);
  if (!pic) return nullptr;
  SDL_SetTextureScaleMode(pic, mode);
  const bool ok = DrawScaled(r, tex, src, pic, w, h);
  if (!ok) {
    SDL_DestroyTexture(pic);
    return nullptr;
  }
  s.pictures.emplace(key, Picture{pic, ++s.uses, false, Time::frameCount, tw, th, format});
  s.keptPixels += pixels;
  ++s.made;
  return pic;
}

}  // namespace

bool SoftwareDraw::Applies(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (!r || SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  return sx == 1 && sy == 1;
}

void SoftwareDraw::Copy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst) {
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (!dst || SDL_QueryTexture(tex, &format, nullptr, &tw, &th) != 0) {
    SDL_RenderCopyF(r, ForFlags(r, tex), src, dst);
    return;
  }
  // The rectangles as the software renderer takes them: the region cut to the texture, the
  // destination cut to whole pixels towards zero, then moved by the viewport.
  SDL_Rect region{0, 0, tw, th};
  if (src && !SDL_IntersectRect(src, &region, &region)) return;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  const SDL_FRect view{0, 0, static_cast<float>(vp.w), static_cast<float>(vp.h)};
  if (!SDL_HasIntersectionF(dst, &view)) return;
  const int x = static_cast<int>(dst->x), y = static_cast<int>(dst->y);
  const int w = static_cast<int>(dst->w), h = static_cast<int>(dst->h);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const bool scaled = region.w != w || region.h != h;
  const bool crosses = vp.x + x < 0 || vp.y + y < 0 || vp.x + x + w > ow || vp.y + y + h > oh;
  SDL_Texture* pic = nullptr;
  if (scaled && crosses && r == Window::renderer() && w > 0 && h > 0 &&
      static_cast<long long>(w) * h <= kMaxPicturePixels)
    pic = ScaledPicture(r, tex, format, region, w, h);
  if (!pic) {
    SDL_RenderCopyF(r, ForFlags(r, tex), src, dst);
    return;
  }
  SetState(pic, StateOf(tex));
  const SDL_Rect picture{0, 0, w, h};
  const SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(r, ForFlags(r, pic), &picture, &at);
}

void SoftwareDraw::CopyEx(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                          const SDL_FPoint* center, SDL_RendererFlip flip) {
  // Neither turned nor flipped: SDL draws a plain copy.
  if (flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360) {
    Copy(r, tex, src, dst);
    return;
  }
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  SDL_Rect region{0, 0, tw, th};
  if (src && !SDL_IntersectRect(src, &region, &region)) return;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  SDL_FRect d{0, 0, static_cast<float>(vp.w), static_cast<float>(vp.h)};
  if (dst) d = *dst;
  const SDL_FPoint c = center ? *center : SDL_FPoint{d.w / 2, d.h / 2};
  const double rad = angle * (M_PI / 180.0), cs = std::cos(rad), sn = std::sin(rad);
  const float px = d.x + c.x, py = d.y + c.y;  // the turning point, in output pixels
  float u0 = static_cast<float>(region.x) / tw, u1 = static_cast<float>(region.x + region.w) / tw;
  float v0 = static_cast<float>(region.y) / th, v1 = static_cast<float>(region.y + region.h) / th;
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  const TextureState kept = StateOf(tex);
  const SDL_Color colour{kept.r, kept.g, kept.b, kept.a};
  const float corners[4][4] = {{d.x, d.y, u0, v0}, {d.x + d.w, d.y, u1, v0}, {d.x + d.w, d.y + d.h, u1, v1},
                               {d.x, d.y + d.h, u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const double ox = corners[i][0] - px, oy = corners[i][1] - py;  // y runs down: clockwise
    v[i].position = {static_cast<float>(px + ox * cs - oy * sn), static_cast<float>(py + ox * sn + oy * cs)};
    v[i].color = colour;
    v[i].tex_coord = {corners[i][2], corners[i][3]};
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // The modulation rides on the vertices; renderers differ on whether the texture's applies too.
  SetState(tex, {255, 255, 255, 255, kept.blend});
  SDL_RenderGeometry(r, ForFlags(r, tex), v, 4, kQuad, 6);
  SetState(tex, kept);
}

namespace {

// True when two triangles in a row share two corners and make an axis-aligned rectangle: the
// software renderer draws such a pair as one rectangle fill, so the mesh is left to it.
bool HasRectanglePair(const SDL_Vertex* v, const int* indices, int count) {
  if (!indices) return false;  // without indices no two triangles share a corner
  for (int t = 0; t + 6 <= count; t += 3) {
    const int* a = indices + t;
    const int* b = indices + t + 3;
    int shared = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) shared += a[i] == b[j];
    if (shared != 2) continue;
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    bool axisAligned = true;
    for (const int* tri : {a, b})
      for (int i = 0; i < 3 && axisAligned; ++i) {
        const SDL_FPoint p = v[tri[i]].position;
        auto add = [&](float* vals, int& n, float x) {
          for (int k = 0; k < n; ++k)
            if (vals[k] == x) return true;
          if (n == 2) return false;
          vals[n++] = x;
          return true;
        };
        axisAligned = add(xs, nx, p.x) && add(ys, ny, p.y);
      }
    if (axisAligned) return true;
  }
  return false;
}

// A scratch target untextured triangles are filled into (slot 0 for BLEND, 1 for ADD, so each
// keeps its flags): the size of the output, in the format SDL's own temporary surface would
// have. Null when there is none to be had.
SDL_Texture* Scratch(SDL_Renderer* r, int slot, int w, int h) {
  auto& s = S();
  UseRenderer(r);
  Uint32 screen = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_Texture* target = SDL_GetRenderTarget(r)) SDL_QueryTexture(target, &screen, nullptr, nullptr, nullptr);
  else if (SDL_Window* win = SDL_RenderGetWindow(r))
    if (SDL_Surface* surface = SDL_GetWindowSurface(win)) screen = surface->format->format;
  if (screen == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
  const Uint32 format = SDL_ISPIXELFORMAT_ALPHA(screen) ? screen : SDL_PIXELFORMAT_ARGB8888;
  if (s.scratchFormat != format || s.scratchW != w || s.scratchH != h) {
    for (SDL_Texture*& t : s.scratch) {
      if (t) SDL_DestroyTexture(t);
      t = nullptr;
    }
    s.scratchFormat = format;
    s.scratchW = w;
    s.scratchH = h;
  }
  if (!s.scratch[slot]) s.scratch[slot] = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  return s.scratch[slot];
}

}  // namespace

void SoftwareDraw::Geometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
  // Untextured triangles under BLEND or ADD: SDL fills each into a fresh surface of its bounds,
  // then blends that. The same is done here in a kept scratch target: clear the bounds, fill the
  // triangle without blending (the same rasteriser at the same coordinates), blend the bounds.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r, &blend);
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const int count = indices ? indexCount : vertexCount;
  SDL_Texture* scratch = nullptr;
  if (!tex && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD) && r == Window::renderer() && vp.x == 0 &&
      vp.y == 0 && vp.w == ow && vp.h == oh && !HasRectanglePair(vertices, indices, count))
    scratch = Scratch(r, blend == SDL_BLENDMODE_ADD ? 1 : 0, ow, oh);
  if (!scratch) {
    SDL_RenderGeometry(r, tex ? ForFlags(r, tex) : nullptr, vertices, vertexCount, indices, indexCount);
    return;
  }
  Uint8 cr, cg, cb, ca;
  SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_SetTextureBlendMode(scratch, blend);
  for (int t = 0; t + 3 <= count; t += 3) {
    SDL_Vertex tri[3];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 3; ++i) {
      const int k = indices ? indices[t + i] : t + i;
      if (k < 0 || k >= vertexCount) return;  // SDL refuses the whole call
      tri[i] = vertices[k];
      x0 = std::min(x0, tri[i].position.x);
      y0 = std::min(y0, tri[i].position.y);
      x1 = std::max(x1, tri[i].position.x);
      y1 = std::max(y1, tri[i].position.y);
    }
    // A pixel more than the triangle's bounds on every side: the extra pixels stay clear, and a
    // clear pixel blends to nothing.
    SDL_Rect bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    bounds.w = static_cast<int>(std::ceil(x1)) + 2 - bounds.x;
    bounds.h = static_cast<int>(std::ceil(y1)) + 2 - bounds.y;
    const SDL_Rect all{0, 0, ow, oh};
    if (!SDL_IntersectRect(&bounds, &all, &bounds)) continue;
    SDL_SetRenderTarget(r, scratch);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &bounds);
    SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
    SDL_SetRenderTarget(r, target);
    SDL_RenderCopy(r, scratch, &bounds, &bounds);
  }
  SDL_SetRenderDrawBlendMode(r, blend);
  SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
}

void SoftwareDraw::TextureChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!OwnerLives()) return;
  DropTwins(tex);
  for (auto it = s.pictures.begin(); it != s.pictures.end();) {
    auto next = std::next(it);
    if (it->first.tex == tex) Drop(it);
    it = next;
  }
}

void SoftwareDraw::TexturePixelsChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!OwnerLives()) return;
  if (auto t = s.twins.find(tex); t != s.twins.end()) t->second.stale = true;
  for (auto& [key, picture] : s.pictures)
    if (key.tex == tex) picture.stale = true;
}

void SoftwareDraw::Reset() {
  auto& s = S();
  if (OwnerLives())
    while (!s.pictures.empty()) Drop(s.pictures.begin());
  if (OwnerLives()) {
    while (!s.twins.empty()) DropTwins(s.twins.begin()->first);
    for (SDL_Texture* t : s.scratch)
      if (t) SDL_DestroyTexture(t);
  }
  s.twins.clear();
  s.scratch[0] = s.scratch[1] = nullptr;
  s.twinsMade = 0;
  s.pictures.clear();
  s.keptPixels = 0;
  s.made = 0;
}

int SoftwareDraw::keptCount() { return static_cast<int>(S().pictures.size()); }
long long SoftwareDraw::madeCount() { return S().made; }
long long SoftwareDraw::twinsMadeCount() { return S().twinsMade; }

}  // namespace engine
