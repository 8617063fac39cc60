#include "engine/render/software_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/render/texture.h"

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
// Texels of turned regions kept at most; a region over kMaxTurnedRegion is turned by SDL.
constexpr long long kMaxKeptTexels = 2 << 20;
constexpr long long kMaxTurnedRegion = 512 * 512;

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

// A texture region's texels as straight (not premultiplied) ARGB, row after row.
struct Texels {
  std::vector<Uint32> argb;
  int w = 0, h = 0;
  uint64_t lastUse = 0;
  // The smallest rect [x0, x1) x [y0, y1) holding every texel that is not fully clear.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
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
  // Output-sized targets untextured triangles are filled into, one per blend mode (BLEND, ADD).
  SDL_Texture* scratch[2] = {nullptr, nullptr};
  Uint32 scratchFormat = 0;
  int scratchW = 0, scratchH = 0;
  std::unordered_map<SDL_Texture*, Twins> twins;
  long long twinsMade = 0;
  std::unordered_map<Key, Texels, KeyHash> texels;  // key: the region, w = h = 0
  long long keptTexels = 0;
  // Opaque regions last copied 1:1 and the frame they were, not yet kept (see CopyOpaqueInPlace).
  std::array<std::pair<Key, int64_t>, 8> opaqueAsked{};
  size_t nextAsked = 0;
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
  s.texels.clear();
  s.keptPixels = 0;
  s.keptTexels = 0;
  s.scratch[0] = s.scratch[1] = nullptr;
  s.owner = r;
  s.ownerGeneration = Window::rendererGeneration();
  s.pictures.reserve(256);  // buckets for a scene's pictures and twins, made once
  s.twins.reserve(256);
}

// Drops the kept texels of every region of `tex`.
void ForgetTexels(SDL_Texture* tex) {
  auto& s = S();
  for (auto it = s.texels.begin(); it != s.texels.end();) {
    auto next = std::next(it);
    if (it->first.tex == tex) {
      s.keptTexels -= static_cast<long long>(it->second.w) * it->second.h;
      s.texels.erase(it);
    }
    it = next;
  }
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

// Draws the region `src` of `from` (null: all of it) into `dst` of the target `to` (null: all
// of it) as SDL's software renderer copies it, with no blending and no modulation: pixel for
// pixel at the same size, nearest texels when scaled. `from`'s own state is put back.
bool CopyPixels(SDL_Renderer* r, SDL_Texture* from, const SDL_Rect* src, SDL_Texture* to, const SDL_Rect* dst) {
  const TextureState kept = StateOf(from);
  SetState(from, {255, 255, 255, 255, SDL_BLENDMODE_NONE});
  SDL_Texture* target = SDL_GetRenderTarget(r);
  const bool ok = SDL_SetRenderTarget(r, to) == 0 && SDL_RenderCopy(r, from, src, dst) == 0;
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
      if (twin) CopyPixels(r, tex, nullptr, twin, nullptr);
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
    if (!CopyPixels(r, tex, nullptr, twin, nullptr)) {
      SDL_DestroyTexture(twin);
      return tex;
    }
    t.twin[set] = twin;
    ++s.twinsMade;
  }
  SetState(t.twin[set], state);
  return t.twin[set];
}

// Draws the region `src` of `tex` into [0, w) x [0, h) of `pic` as SDL's software renderer
// scales it: nearest texels, no blending, no modulation.
bool DrawScaled(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& src, SDL_Texture* pic, int w, int h) {
  const SDL_Rect all{0, 0, w, h};
  return CopyPixels(r, tex, &src, pic, &all);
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
  return pic;
}

// The texels of `region` of `tex`, read once through a target and kept; null when they cannot
// be read. Window renderer only.
const Texels* TexelsOf(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& region) {
  auto& s = S();
  UseRenderer(r);
  const Key key{tex, region.x, region.y, region.w, region.h, 0, 0};
  if (auto it = s.texels.find(key); it != s.texels.end()) {
    it->second.lastUse = ++s.uses;
    return &it->second;
  }
  const long long count = static_cast<long long>(region.w) * region.h;
  while (!s.texels.empty() && s.keptTexels + count > kMaxKeptTexels) {
    auto oldest = s.texels.begin();
    for (auto it = s.texels.begin(); it != s.texels.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    s.keptTexels -= static_cast<long long>(oldest->second.w) * oldest->second.h;
    s.texels.erase(oldest);
  }
  SDL_Texture* read = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, region.w, region.h);
  if (!read) return nullptr;
  Texels t;
  t.w = region.w;
  t.h = region.h;
  t.argb.resize(static_cast<size_t>(count));
  SDL_Texture* target = SDL_GetRenderTarget(r);
  const bool ok = CopyPixels(r, tex, &region, read, nullptr) && SDL_SetRenderTarget(r, read) == 0 &&
                  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, t.argb.data(), region.w * 4) == 0;
  SDL_SetRenderTarget(r, target);
  SDL_DestroyTexture(read);
  if (!ok) return nullptr;
  t.x0 = t.w, t.y0 = t.h;
  for (int y = 0; y < t.h; ++y) {
    const Uint32* row = t.argb.data() + static_cast<size_t>(y) * t.w;
    int first = 0;
    while (first < t.w && row[first] < 0x01000000u) ++first;
    if (first == t.w) continue;
    int last = t.w;
    while (row[last - 1] < 0x01000000u) --last;
    t.x0 = std::min(t.x0, first), t.x1 = std::max(t.x1, last);
    t.y0 = std::min(t.y0, y), t.y1 = y + 1;
  }
  t.lastUse = ++s.uses;
  s.keptTexels += count;
  return &s.texels.emplace(key, std::move(t)).first->second;
}

// One texel over one output pixel, as SDL's blitters mix them: modulation first, then (blending
// or adding) the colour weighted by the alpha, then the mode's sum. `keepAlpha`: the output has
// no alpha channel, so its top byte stays as it is.
template <SDL_BlendMode kBlend, bool kModulate>
inline Uint32 Mix(Uint32 src, Uint32 dst, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool keepAlpha) {
  unsigned sa = src >> 24, sr = (src >> 16) & 0xff, sg = (src >> 8) & 0xff, sb = src & 0xff;
  if constexpr (kModulate) {
    sr = sr * mr / 255;
    sg = sg * mg / 255;
    sb = sb * mb / 255;
    sa = sa * ma / 255;
  }
  unsigned dr, dg, db, da;
  if constexpr (kBlend == SDL_BLENDMODE_NONE) {
    dr = sr, dg = sg, db = sb, da = sa;
  } else {
    if (sa == 0) return dst;
    if (sa < 255) {
      sr = sr * sa / 255;
      sg = sg * sa / 255;
      sb = sb * sa / 255;
    }
    dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
    if constexpr (kBlend == SDL_BLENDMODE_BLEND) {
      const unsigned rest = 255 - sa;
      dr = sr + rest * dr / 255;
      dg = sg + rest * dg / 255;
      db = sb + rest * db / 255;
      da = sa + rest * da / 255;
    } else {  // ADD
      dr = std::min(sr + dr, 255u);
      dg = std::min(sg + dg, 255u);
      db = std::min(sb + db, 255u);
    }
  }
  const Uint32 top = keepAlpha ? (dst & 0xff000000u) : (da << 24);
  return top | (dr << 16) | (dg << 8) | db;
}

// An opaque texel blended (unmodulated) over `dst`: the texel itself, with the output's top byte
// kept where it has no alpha channel (what Mix gives, without its sums).
inline Uint32 Solid(Uint32 texel, Uint32 dst, bool keepAlpha) {
  return keepAlpha ? (dst & 0xff000000u) | (texel & 0xffffffu) : texel;
}

// A parallelogram of output pixels and the texels it shows: corners p[0..3] in order round it
// (p[0] + p[2] = p[1] + p[3]), t[i] the texel position (in texels of `texels`) at p[i].
struct Quad {
  double px[4], py[4];
  double tx[4], ty[4];
  unsigned r = 255, g = 255, b = 255, a = 255;  // modulation
};

// Where a quad samples: a pixel centre's place across the quad (s, t in [0, 1) inside, fixed
// point) and its texel position (16.16), each moving by a constant step along a row.
struct Steps {
  int64_t s, t, u, v;
};

constexpr double kSide = double(1 << 24);   // s and t: 1.0
constexpr double kTexel = double(1 << 16);  // u and v: one texel

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Cuts [first, last) to the columns x where at + x * step lies in [0, one).
void CutSpan(int64_t at, int64_t step, int64_t one, int& first, int& last) {
  int64_t lo, hi;  // x in [lo, hi]
  if (step == 0) {
    if (at < 0 || at >= one) last = first;
    return;
  }
  if (step > 0) {
    lo = CeilDiv(-at, step);
    hi = FloorDiv(one - 1 - at, step);
  } else {
    lo = CeilDiv(at - (one - 1), -step);
    hi = FloorDiv(at, -step);
  }
  // Kept within [first, last) before narrowing: a near-flat quad can give far-off columns.
  const int64_t from = std::clamp<int64_t>(lo, first, last), to = std::clamp<int64_t>(hi + 1, first, last);
  first = static_cast<int>(from);
  last = static_cast<int>(std::max(from, to));
}

// Cuts [first, last) to the columns x whose texel column clamp((at + x * step) >> 16, 0, size - 1)
// lies in [lo, hi) (texel coordinates in 16.16 along a row).
void CutToTexels(int64_t at, int64_t step, int lo, int hi, int size, int& first, int& last) {
  if (lo >= hi) {
    last = first;
    return;
  }
  // Clamping maps everything below 0 to texel 0 and everything past the end to the last one.
  constexpr int64_t kFar = int64_t(1) << 40;
  const int64_t from = lo > 0 ? int64_t(lo) << 16 : -kFar, to = hi < size ? int64_t(hi) << 16 : kFar;
  CutSpan(at - from, step, to - from, first, last);
}

bool wideSteps = true;  // see SoftwareDraw::UseWideSteps

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, exact for every product of two bytes: (x + 1 + ((x + 1) >> 8)) >> 8.
inline __m128i Div255(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(1));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
bool HasAvx2() { return wideSteps && CpuHasAvx2(); }

// Div255, sixteen lanes at a time.
__attribute__((target("avx2"))) inline __m256i Div255Avx2(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(1));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Two pixels of 16-bit channels per 128 bits: each source pixel's colours weighted by its alpha
// (its alpha kept) plus what is under it weighted by the rest, as Mix<BLEND> sums them.
__attribute__((target("avx2"))) inline __m256i BlendHalfAvx2(__m256i sp, __m256i dp) {
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i alphaLanes = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sp, 0xff), 0xff);
  const __m256i weight = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, full));
  return _mm256_add_epi16(Div255Avx2(_mm256_mullo_epi16(sp, weight)),
                          Div255Avx2(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), dp)));
}

// The unmodulated blend of QuadRows (over an output without alpha) eight pixels at a time: the
// texels of pixels p[0..n) at u + i du, v + i dv (16.16, all on the `count` texels) fetched
// together, eight clear ones passed over, eight solid ones copied, others mixed with Mix's sums
// in 16 bits (divided with Div255Avx2). Says how many it did. Eight pixels whose texels lie in
// one row within eight texels of each other (a sprite drawn upright at about its size or
// larger) take one load and a shuffle instead of a gather, which costs several times more.
__attribute__((target("avx2"))) int BlendSpanAvx2(Uint32* p, int n, const Uint32* texels, int pitch, size_t count,
                                                   int32_t u, int32_t v, int32_t du, int32_t dv) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
  const __m256i stepU = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(du) * 8u));
  const __m256i stepV = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(dv) * 8u));
  const __m256i rowLength = _mm256_set1_epi32(pitch), zero = _mm256_setzero_si256();
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u)), colours = _mm256_set1_epi32(0x00ffffff);
  const int eights = n / 8 * 8;
  for (int i = 0; i < eights; i += 8, uu = _mm256_add_epi32(uu, stepU), vv = _mm256_add_epi32(vv, stepV)) {
    const __m256i tu = _mm256_srai_epi32(uu, 16), tv = _mm256_srai_epi32(vv, 16);  // each pixel's texel
    // The first and the last pixel's texels bound the others'.
    const int row = _mm256_extract_epi32(tv, 0), a = _mm256_extract_epi32(tu, 0), b = _mm256_extract_epi32(tu, 7);
    const int lo = std::min(a, b);
    const size_t from = static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(lo);
    __m256i tex;
    if (row == _mm256_extract_epi32(tv, 7) && std::abs(b - a) < 8 && from + 8 <= count)
      tex = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + from)),
                                        _mm256_sub_epi32(tu, _mm256_set1_epi32(lo)));
    else
      tex = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels),
                                   _mm256_add_epi32(_mm256_mullo_epi32(tv, rowLength), tu), 4);
    const __m256i alpha = _mm256_and_si256(tex, alphaBytes);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
    __m256i* out = reinterpret_cast<__m256i*>(p + i);
    const __m256i d = _mm256_loadu_si256(out);
    __m256i o;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBytes)) == -1)
      o = tex;
    else
      o = _mm256_packus_epi16(BlendHalfAvx2(_mm256_unpacklo_epi8(tex, zero), _mm256_unpacklo_epi8(d, zero)),
                              BlendHalfAvx2(_mm256_unpackhi_epi8(tex, zero), _mm256_unpackhi_epi8(d, zero)));
    // The output's top byte stays as it is.
    _mm256_storeu_si256(out, _mm256_or_si256(_mm256_and_si256(o, colours), _mm256_andnot_si256(colours, d)));
  }
  return eights;
}
#else
bool CpuHasAvx2() { return false; }
bool HasAvx2() { return false; }
int BlendSpanAvx2(Uint32*, int, const Uint32*, int, size_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
#endif

// One texel over the output pixel `px`, the way QuadRows draws it.
template <SDL_BlendMode kBlend, bool kModulate, bool kKeepAlpha>
inline void Put(Uint32& px, Uint32 texel, const Quad& q) {
  if constexpr (kBlend != SDL_BLENDMODE_NONE && !kModulate) {
    // Most texels of a sprite are clear or solid: no need to read what lies under them.
    if (texel < 0x01000000u) return;
    if constexpr (kBlend == SDL_BLENDMODE_BLEND)
      if (texel >= 0xff000000u) {
        px = Solid(texel, px, kKeepAlpha);
        return;
      }
  }
  px = Mix<kBlend, kModulate>(texel, px, q.r, q.g, q.b, q.a, kKeepAlpha);
}

template <SDL_BlendMode kBlend, bool kModulate, bool kKeepAlpha>
void QuadRows(SDL_Surface* out, const Texels& tx, const SDL_Rect& area, const double (&row)[4], const double (&down)[4],
              const Steps& step, const Quad& q) {
  const int64_t one = static_cast<int64_t>(kSide);
  const Uint32* const texels = tx.argb.data();
  const int maxX = tx.w - 1, maxY = tx.h - 1, pitch = tx.w;
  const int32_t du = static_cast<int32_t>(step.u), dv = static_cast<int32_t>(step.v);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Each row's start is found afresh from its y (not summed row to row), and each pixel's
    // place from the row's start and its own x, so a clipped draw samples as a whole one.
    const int64_t s0 = std::llround((row[0] + down[0] * y) * kSide), t0 = std::llround((row[1] + down[1] * y) * kSide);
    int first = area.x, last = area.x + area.w;
    CutSpan(s0, step.s, one, first, last);
    CutSpan(t0, step.t, one, first, last);
    const int64_t u0 = std::llround((row[2] + down[2] * y) * kTexel), v0 = std::llround((row[3] + down[3] * y) * kTexel);
    if constexpr (kBlend != SDL_BLENDMODE_NONE) {
      // Blending, clear texels draw nothing: only the columns whose texel lies in the part
      // that is not clear are walked (a sprite's clear border is often a good share of it).
      CutToTexels(u0, step.u, tx.x0, tx.x1, tx.w, first, last);
      CutToTexels(v0, step.v, tx.y0, tx.y1, tx.h, first, last);
    }
    if (first >= last) continue;
    // Inside [inFirst, inLast) every texel position lies on the texture and needs no clamping;
    // only the pixels at the quad's edges may sample a hair outside it.
    int inFirst = first, inLast = last;
    CutSpan(u0, step.u, int64_t(tx.w) << 16, inFirst, inLast);
    CutSpan(v0, step.v, int64_t(tx.h) << 16, inFirst, inLast);
    if (inFirst >= inLast) inFirst = inLast = last;
    Uint32* const px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    auto clamped = [&](int from, int to) {
      int32_t u = static_cast<int32_t>(u0 + step.u * from), v = static_cast<int32_t>(v0 + step.v * from);
      for (int x = from; x < to; ++x, u += du, v += dv) {
        const int ix = std::clamp(u >> 16, 0, maxX), iy = std::clamp(v >> 16, 0, maxY);
        Put<kBlend, kModulate, kKeepAlpha>(px[x], texels[iy * pitch + ix], q);
      }
    };
    clamped(first, inFirst);
    {
      int32_t u = static_cast<int32_t>(u0 + step.u * inFirst), v = static_cast<int32_t>(v0 + step.v * inFirst);
      Uint32* p = px + inFirst;
      Uint32* const end = px + inLast;
      if constexpr (kBlend == SDL_BLENDMODE_BLEND && !kModulate && kKeepAlpha) {
        if (HasAvx2()) {
          const int done = BlendSpanAvx2(p, static_cast<int>(end - p), texels, pitch, tx.argb.size(), u, v, du, dv);
          p += done;
          u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(du) * static_cast<uint32_t>(done));
          v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(dv) * static_cast<uint32_t>(done));
        }
      }
      for (; p < end; ++p, u += du, v += dv) Put<kBlend, kModulate, kKeepAlpha>(*p, texels[(v >> 16) * pitch + (u >> 16)], q);
    }
    clamped(inLast, last);
  }
}

// The window's surface, with what SDL queued before drawn into it; null when it is not one the
// quads can be drawn into (32-bit XRGB or ARGB).
SDL_Surface* FlushedOutput(SDL_Renderer* r) {
  SDL_RenderFlush(r);  // what was queued before lies under what is drawn now
  SDL_Window* win = SDL_RenderGetWindow(r);
  SDL_Surface* out = win ? SDL_GetWindowSurface(win) : nullptr;
  if (!out || (out->format->format != SDL_PIXELFORMAT_RGB888 && out->format->format != SDL_PIXELFORMAT_ARGB8888))
    return nullptr;
  return out;
}

// The output pixels drawing may touch: the viewport, cut by the clip rect when one is set.
bool DrawableArea(SDL_Renderer* r, SDL_Surface* out, SDL_Rect& area) {
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  area = {0, 0, out->w, out->h};
  if (!SDL_IntersectRect(&area, &vp, &area)) return false;
  if (!SDL_RenderIsClipEnabled(r)) return true;
  SDL_Rect clip{0, 0, 0, 0};
  SDL_RenderGetClipRect(r, &clip);
  clip.x += vp.x;
  clip.y += vp.y;
  return SDL_IntersectRect(&area, &clip, &area);
}

// Draws quad `q` from `tx` into `out` within `clip`, under `blend` (NONE, BLEND or ADD).
void DrawQuad(SDL_Surface* out, const Texels& tx, const Quad& q, SDL_BlendMode blend, const SDL_Rect& clip) {
  if (q.a == 0 && blend != SDL_BLENDMODE_NONE) return;
  const double e1x = q.px[1] - q.px[0], e1y = q.py[1] - q.py[0];  // along s
  const double e2x = q.px[3] - q.px[0], e2y = q.py[3] - q.py[0];  // along t
  const double det = e1x * e2y - e1y * e2x;
  if (std::abs(det) < 1e-9) return;
  double x0 = q.px[0], x1 = x0, y0 = q.py[0], y1 = y0;
  for (int i = 1; i < 4; ++i)
    x0 = std::min(x0, q.px[i]), x1 = std::max(x1, q.px[i]), y0 = std::min(y0, q.py[i]), y1 = std::max(y1, q.py[i]);
  SDL_Rect area{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  area.w = static_cast<int>(std::ceil(x1)) - area.x;
  area.h = static_cast<int>(std::ceil(y1)) - area.y;
  if (!SDL_IntersectRect(&area, &clip, &area)) return;
  // The pixel centre (x + 0.5, y + 0.5) lies at s across e1 and t across e2 from p[0]:
  //   s = (d x e2) / det,  t = (e1 x d) / det,  d = centre - p[0]
  // and shows the texel t[0] + s (t[1] - t[0]) + t (t[3] - t[0]).
  const double dsx = e2y / det, dsy = -e2x / det, dtx = -e1y / det, dty = e1x / det;
  const double cx = 0.5 - q.px[0], cy = 0.5 - q.py[0];
  const double s0 = cx * dsx + cy * dsy, t0 = cx * dtx + cy * dty;  // at pixel (0, 0)
  const double ux = q.tx[1] - q.tx[0], uy = q.tx[3] - q.tx[0], vx = q.ty[1] - q.ty[0], vy = q.ty[3] - q.ty[0];
  const double row[4] = {s0, t0, q.tx[0] + s0 * ux + t0 * uy, q.ty[0] + s0 * vx + t0 * vy};
  const double down[4] = {dsy, dty, dsy * ux + dty * uy, dsy * vx + dty * vy};
  const Steps step{std::llround(dsx * kSide), std::llround(dtx * kSide), std::llround((dsx * ux + dtx * uy) * kTexel),
                   std::llround((dsx * vx + dtx * vy) * kTexel)};
  const bool keepAlpha = out->format->Amask == 0;
  const bool modulate = (q.r & q.g & q.b & q.a) != 255;
  auto rows = [&]<SDL_BlendMode kBlend>() {
    if (modulate)
      keepAlpha ? QuadRows<kBlend, true, true>(out, tx, area, row, down, step, q)
                : QuadRows<kBlend, true, false>(out, tx, area, row, down, step, q);
    else
      keepAlpha ? QuadRows<kBlend, false, true>(out, tx, area, row, down, step, q)
                : QuadRows<kBlend, false, false>(out, tx, area, row, down, step, q);
  };
  switch (blend) {
    case SDL_BLENDMODE_NONE: rows.template operator()<SDL_BLENDMODE_NONE>(); break;
    case SDL_BLENDMODE_ADD: rows.template operator()<SDL_BLENDMODE_ADD>(); break;
    default: rows.template operator()<SDL_BLENDMODE_BLEND>(); break;
  }
}

// Runs `draw(out, area)` on the flushed, locked window surface; false when it cannot be drawn to.
template <typename Fn>
bool OnOutput(SDL_Renderer* r, Fn&& draw) {
  SDL_Surface* out = FlushedOutput(r);
  if (!out) return false;
  SDL_Rect area;
  if (!DrawableArea(r, out, area)) return true;
  const bool locked = SDL_MUSTLOCK(out);
  if (locked && SDL_LockSurface(out) != 0) return true;
  draw(out, area);
  if (locked) SDL_UnlockSurface(out);
  return true;
}

// Draws `region` of `tex` into `d` (viewport pixels) turned by `angle` degrees clockwise about
// `c` (relative to d), flipped as asked, straight into the window's surface, with the texture's
// modulation and blend mode. False when it cannot (SDL then draws it).
bool TurnInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& region, const SDL_FRect& d, SDL_FPoint c,
                 double angle, SDL_RendererFlip flip) {
  const Texels* t = TexelsOf(r, tex, region);
  if (!t) return false;
  const TextureState st = StateOf(tex);
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  const double rad = angle * (M_PI / 180.0), cs = std::cos(rad), sn = std::sin(rad);
  const double pivotX = vp.x + d.x + c.x, pivotY = vp.y + d.y + c.y;
  Quad q;
  q.r = st.r, q.g = st.g, q.b = st.b, q.a = st.a;
  const double ox[4] = {-c.x, d.w - c.x, d.w - c.x, -c.x}, oy[4] = {-c.y, -c.y, d.h - c.y, d.h - c.y};
  double u[4] = {0, double(region.w), double(region.w), 0}, v[4] = {0, 0, double(region.h), double(region.h)};
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u[0], u[1]), std::swap(u[2], u[3]);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v[0], v[3]), std::swap(v[1], v[2]);
  for (int i = 0; i < 4; ++i) {
    q.px[i] = pivotX + ox[i] * cs - oy[i] * sn;  // y runs down: clockwise
    q.py[i] = pivotY + ox[i] * sn + oy[i] * cs;
    q.tx[i] = u[i];
    q.ty[i] = v[i];
  }
  return OnOutput(r, [&](SDL_Surface* out, const SDL_Rect& area) { DrawQuad(out, *t, q, st.blend, area); });
}

// The k-th quad of a triangle list: two triangles (a, b, c), (a, c, d) or (a, b, c), (c, d, a)
// making a parallelogram a, b, c, d with one colour and texture coordinates that follow it.
// False when the pair is anything else.
bool QuadAt(const SDL_Vertex* v, int vertexCount, const int* idx, int k, int tw, int th, Quad& q) {
  const int* i = idx + 6 * k;
  int a = i[0], b = i[1], c = i[2], d;
  if (i[3] == a && i[4] == c) d = i[5];
  else if (i[3] == c && i[5] == a) d = i[4];
  else return false;
  for (int n : {a, b, c, d})
    if (n < 0 || n >= vertexCount) return false;
  const SDL_Vertex* p[4] = {v + a, v + b, v + c, v + d};
  constexpr float kNear = 0.1f, kNearUv = 1e-3f;
  if (std::abs(p[0]->position.x + p[2]->position.x - p[1]->position.x - p[3]->position.x) > kNear ||
      std::abs(p[0]->position.y + p[2]->position.y - p[1]->position.y - p[3]->position.y) > kNear ||
      std::abs(p[0]->tex_coord.x + p[2]->tex_coord.x - p[1]->tex_coord.x - p[3]->tex_coord.x) > kNearUv ||
      std::abs(p[0]->tex_coord.y + p[2]->tex_coord.y - p[1]->tex_coord.y - p[3]->tex_coord.y) > kNearUv)
    return false;
  const SDL_Color col = p[0]->color;
  for (int n = 1; n < 4; ++n)
    if (std::memcmp(&p[n]->color, &col, sizeof col) != 0) return false;
  q.r = col.r, q.g = col.g, q.b = col.b, q.a = col.a;
  for (int n = 0; n < 4; ++n) {
    q.px[n] = p[n]->position.x;
    q.py[n] = p[n]->position.y;
    q.tx[n] = static_cast<double>(p[n]->tex_coord.x) * tw;
    q.ty[n] = static_cast<double>(p[n]->tex_coord.y) * th;
  }
  return true;
}

// Copies `region` of the opaque texture `tex` 1:1 to (x, y) of the window's output (clipped as
// SDL clips it) from its kept texels, when it is drawn untinted at full alpha, unblended or
// blended (the same pixels either way): row by row, which is what SDL's copy of another pixel
// layout costs several times over. False when it cannot (nothing was drawn).
bool CopyOpaqueInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& region, int x, int y) {
  if (r != Window::renderer() || SDL_GetRenderTarget(r) || !Texture::IsOpaque(tex)) return false;
  const TextureState st = StateOf(tex);
  if ((st.r & st.g & st.b & st.a) != 255 || (st.blend != SDL_BLENDMODE_NONE && st.blend != SDL_BLENDMODE_BLEND))
    return false;
  if (static_cast<long long>(region.w) * region.h > kMaxKeptTexels / 2) return false;
  // Read back only for a copy drawn on two frames: one drawn once (a picture of the first frame)
  // is left to SDL.
  auto& s = S();
  const Key key{tex, region.x, region.y, region.w, region.h, 0, 0};
  if (!s.texels.contains(key)) {
    auto asked = std::find_if(s.opaqueAsked.begin(), s.opaqueAsked.end(), [&](const auto& a) { return a.first == key; });
    if (asked == s.opaqueAsked.end()) {
      s.opaqueAsked[s.nextAsked++ % s.opaqueAsked.size()] = {key, Time::frameCount};
      return false;
    }
    if (asked->second == Time::frameCount) return false;
  }
  const Texels* t = TexelsOf(r, tex, region);
  if (!t) return false;
  return OnOutput(r, [&](SDL_Surface* out, const SDL_Rect& drawable) {
    SDL_Rect area{x, y, region.w, region.h};
    if (!SDL_IntersectRect(&area, &drawable, &area)) return;
    // The texels' layout is the output's (an output without alpha ignores the top byte).
    for (int row = area.y; row < area.y + area.h; ++row)
      std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(row) * out->pitch + area.x * 4,
                  t->argb.data() + static_cast<size_t>(row - y) * t->w + (area.x - x), static_cast<size_t>(area.w) * 4);
  });
}

}  // namespace

bool SoftwareDraw::UseWideSteps(bool on) {
  wideSteps = on;
  return CpuHasAvx2();
}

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
  if (!scaled && CopyOpaqueInPlace(r, tex, region, vp.x + x, vp.y + y)) return;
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

bool SoftwareDraw::TurnsInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, SDL_BlendMode blend) {
  if (!tex || r != Window::renderer() || SDL_GetRenderTarget(r) || !Applies(r)) return false;
  if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  SDL_Rect region{0, 0, tw, th};
  if (src && !SDL_IntersectRect(src, &region, &region)) return true;  // nothing to draw, either way
  if (static_cast<long long>(region.w) * region.h > kMaxTurnedRegion) return false;
  SDL_Window* win = SDL_RenderGetWindow(r);
  SDL_Surface* out = win ? SDL_GetWindowSurface(win) : nullptr;
  return out && (out->format->format == SDL_PIXELFORMAT_RGB888 || out->format->format == SDL_PIXELFORMAT_ARGB8888);
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// BlendFours' sums eight pixels at a time: the first n / 8 * 8 pixels; says how many it did.
template <bool kModulate>
__attribute__((target("avx2"))) int BlendEights(Uint32* to, const Uint32* from, int n, const Uint8 (&mod)[4],
                                                bool keepAlpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i m = _mm256_setr_epi16(mod[2], mod[1], mod[0], mod[3], mod[2], mod[1], mod[0], mod[3], mod[2], mod[1],
                                      mod[0], mod[3], mod[2], mod[1], mod[0], mod[3]);
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i top = keepAlpha ? alphaBytes : zero;
  const int eights = n / 8 * 8;
  for (int i = 0; i < eights; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i alpha = _mm256_and_si256(sv, alphaBytes);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
    __m256i* at = reinterpret_cast<__m256i*>(to + i);
    const __m256i dv = _mm256_loadu_si256(at);
    __m256i o;
    if (!kModulate && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBytes)) == -1) {
      o = sv;
    } else {
      __m256i lo = _mm256_unpacklo_epi8(sv, zero), hi = _mm256_unpackhi_epi8(sv, zero);
      if constexpr (kModulate) {
        lo = Div255Avx2(_mm256_mullo_epi16(lo, m));
        hi = Div255Avx2(_mm256_mullo_epi16(hi, m));
      }
      o = _mm256_packus_epi16(BlendHalfAvx2(lo, _mm256_unpacklo_epi8(dv, zero)),
                              BlendHalfAvx2(hi, _mm256_unpackhi_epi8(dv, zero)));
    }
    _mm256_storeu_si256(at, _mm256_or_si256(_mm256_andnot_si256(top, o), _mm256_and_si256(top, dv)));
  }
  return eights;
}
#else
template <bool kModulate>
int BlendEights(Uint32*, const Uint32*, int, const Uint8 (&)[4], bool) {
  return 0;
}
#endif

// Blends the first n / 4 * 4 straight ARGB pixels of `from` over `to` as Mix<BLEND, kModulate>
// does, eight or four at a time (each channel in 16 bits, divided with Div255), and says how
// many it did. Without SSE2, none.
template <bool kModulate>
int BlendFours(Uint32* to, const Uint32* from, int n, const Uint8 (&mod)[4], bool keepAlpha) {
#if defined(__SSE2__)
  const int done = HasAvx2() ? BlendEights<kModulate>(to, from, n, mod, keepAlpha) : 0;
  to += done, from += done, n -= done;
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i m = _mm_setr_epi16(mod[2], mod[1], mod[0], mod[3], mod[2], mod[1], mod[0], mod[3]);
  const __m128i top = _mm_set1_epi32(keepAlpha ? static_cast<int>(0xff000000u) : 0);
  auto half = [&](__m128i sp, __m128i dp) {
    if constexpr (kModulate) sp = Div255(_mm_mullo_epi16(sp, m));
    // Each pixel's alpha in all four of its lanes; the colours weighted by it, the alpha kept.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
    const __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
    const __m128i source = Div255(_mm_mullo_epi16(sp, weight));
    return _mm_add_epi16(source, Div255(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
  };
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const int fours = n / 4 * 4;
  for (int i = 0; i < fours; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // Four clear pixels draw nothing, and four solid ones (unmodulated) are themselves.
    const __m128i alpha = _mm_and_si128(sv, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
    __m128i* at = reinterpret_cast<__m128i*>(to + i);
    const __m128i dv = _mm_loadu_si128(at);
    __m128i o;
    if (!kModulate && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBytes)) == 0xffff)
      o = sv;
    else
      o = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                           half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
    // Where the output has no alpha channel its top byte stays as it is.
    o = _mm_or_si128(_mm_andnot_si128(top, o), _mm_and_si128(top, dv));
    _mm_storeu_si128(at, o);
  }
  return done + fours;
#else
  (void)to, (void)from, (void)n, (void)mod, (void)keepAlpha;
  return 0;
#endif
}

// Runs `row(to, from, n, keepAlpha)` for each row of the w x h straight ARGB pixels `argb` placed at
// (x, y) of the flushed, locked window output, within `clip` and the output; false when the output
// is not one it can draw into. `drawsNothing`: nothing to draw, though it could be.
template <typename Fn>
bool BlendRows(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip, bool drawsNothing,
               Fn&& row) {
  if (r != Window::renderer() || SDL_GetRenderTarget(r)) return false;
  SDL_Surface* out = FlushedOutput(r);
  if (!out) return false;
  SDL_Rect area{x, y, w, h};
  const SDL_Rect all{0, 0, out->w, out->h};
  if (drawsNothing || !SDL_IntersectRect(&area, &clip, &area) || !SDL_IntersectRect(&area, &all, &area)) return true;
  const bool locked = SDL_MUSTLOCK(out);
  if (locked && SDL_LockSurface(out) != 0) return true;
  const bool keepAlpha = out->format->Amask == 0;
  for (int at = area.y; at < area.y + area.h; ++at)
    row(reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(at) * out->pitch) + area.x,
        argb + static_cast<size_t>(at - y) * w + (area.x - x), area.w, keepAlpha);
  if (locked) SDL_UnlockSurface(out);
  return true;
}

}  // namespace

bool SoftwareDraw::BlendInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip) {
  constexpr Uint8 kWhite[4] = {255, 255, 255, 255};
  return BlendInPlace(r, argb, w, h, x, y, clip, kWhite, SDL_BLENDMODE_BLEND);
}

bool SoftwareDraw::BlendCopyInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip) {
  if (r != Window::renderer() || SDL_GetRenderTarget(r)) return false;
  const SDL_Surface* out = FlushedOutput(r);
  if (!out || out->format->Amask != 0) return false;
  return BlendRows(r, argb, w, h, x, y, clip, false, [](Uint32* to, const Uint32* from, int n, bool) {
    for (int i = 0; i < n; ++i) {
      const Uint32 p = from[i], a = p >> 24;
      if (a == 0) continue;
      if (a == 255) {
        to[i] = (to[i] & 0xff000000u) | (p & 0xffffffu);
        continue;
      }
      // Red and blue side by side, then green: each d + (s - d) * a / 256, rounded down.
      const Uint32 d = to[i];
      const Uint32 rb = ((d & 0xff00ffu) + ((((p & 0xff00ffu) - (d & 0xff00ffu)) * a) >> 8)) & 0xff00ffu;
      const Uint32 g = ((d & 0xff00u) + ((((p & 0xff00u) - (d & 0xff00u)) * a) >> 8)) & 0xff00u;
      to[i] = (d & 0xff000000u) | rb | g;
    }
  });
}

bool SoftwareDraw::BlendInPlace(SDL_Renderer* r, const Uint32* argb, int w, int h, int x, int y, const SDL_Rect& clip,
                                const Uint8 (&colour)[4], SDL_BlendMode blend) {
  if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
  Quad q;  // for its modulation
  q.r = colour[0], q.g = colour[1], q.b = colour[2], q.a = colour[3];
  auto rows = [&]<SDL_BlendMode kBlend, bool kModulate>() {
    return BlendRows(r, argb, w, h, x, y, clip, colour[3] == 0, [&](Uint32* to, const Uint32* from, int n, bool keepAlpha) {
      int i = kBlend == SDL_BLENDMODE_BLEND ? BlendFours<kModulate>(to, from, n, colour, keepAlpha) : 0;
      if (keepAlpha)
        for (; i < n; ++i) Put<kBlend, kModulate, true>(to[i], from[i], q);
      else
        for (; i < n; ++i) Put<kBlend, kModulate, false>(to[i], from[i], q);
    });
  };
  const bool modulate = (colour[0] & colour[1] & colour[2] & colour[3]) != 255;
  if (blend == SDL_BLENDMODE_ADD)
    return modulate ? rows.template operator()<SDL_BLENDMODE_ADD, true>() : rows.template operator()<SDL_BLENDMODE_ADD, false>();
  return modulate ? rows.template operator()<SDL_BLENDMODE_BLEND, true>() : rows.template operator()<SDL_BLENDMODE_BLEND, false>();
}

bool SoftwareDraw::FillInPlace(SDL_Renderer* r, const SDL_Rect* rect, const Uint8 (&colour)[4], SDL_BlendMode blend) {
  if (r != Window::renderer() || SDL_GetRenderTarget(r) || !Applies(r) ||
      (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD))
    return false;
  return OnOutput(r, [&](SDL_Surface* out, const SDL_Rect& drawable) {
    SDL_Rect vp{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &vp);
    // As the software renderer places a fill: at least a pixel a side, moved by the viewport.
    SDL_Rect area = rect ? SDL_Rect{vp.x + rect->x, vp.y + rect->y, std::max(rect->w, 1), std::max(rect->h, 1)}
                         : SDL_Rect{vp.x, vp.y, vp.w, vp.h};
    if (!SDL_IntersectRect(&area, &drawable, &area)) return;
    if (blend == SDL_BLENDMODE_NONE) {  // the colour itself, as SDL maps it
      SDL_FillRect(out, &area, SDL_MapRGBA(out->format, colour[0], colour[1], colour[2], colour[3]));
      return;
    }
    // Its sums: the colour weighted by its alpha, plus what lies under it weighted by the rest
    // (or added, capped); each channel takes one of 256 values, so they are looked up.
    const unsigned a = colour[3], rest = 255 - a;
    const unsigned c[3] = {colour[0] * a / 255, colour[1] * a / 255, colour[2] * a / 255};
    Uint8 table[3][256];
    for (unsigned v = 0; v < 256; ++v)
      for (int k = 0; k < 3; ++k)
        table[k][v] = static_cast<Uint8>(blend == SDL_BLENDMODE_ADD ? std::min(v + c[k], 255u) : rest * v / 255 + c[k]);
    const bool hasAlpha = out->format->Amask != 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits (Div255). The alpha channel (where there is
    // one) takes the same sums as the colours; where there is none SDL leaves its byte zero.
    const auto add = _mm_setr_epi16(static_cast<short>(c[2]), static_cast<short>(c[1]), static_cast<short>(c[0]),
                                    static_cast<short>(hasAlpha && blend == SDL_BLENDMODE_BLEND ? a : 0),
                                    static_cast<short>(c[2]), static_cast<short>(c[1]), static_cast<short>(c[0]),
                                    static_cast<short>(hasAlpha && blend == SDL_BLENDMODE_BLEND ? a : 0));
    const auto weight = _mm_set1_epi16(static_cast<short>(rest)), zero = _mm_setzero_si128();
    const auto keep = _mm_set1_epi32(hasAlpha ? -1 : 0x00ffffff);
    const auto sum = [&](__m128i v) { return _mm_add_epi16(Div255(_mm_mullo_epi16(v, weight)), add); };
    const int fours = blend == SDL_BLENDMODE_BLEND ? area.w / 4 * 4 : 0;
#else
    const int fours = 0;
#endif
    for (int y = area.y; y < area.y + area.h; ++y) {
      Uint32* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch) + area.x;
#if defined(__SSE2__)
      for (int i = 0; i < fours; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(px + i);
        const __m128i d = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(sum(_mm_unpacklo_epi8(d, zero)), sum(_mm_unpackhi_epi8(d, zero))), keep));
      }
#endif
      for (int i = fours; i < area.w; ++i) {
        const Uint32 d = px[i];
        Uint32 top = 0;
        if (hasAlpha) top = blend == SDL_BLENDMODE_ADD ? (d & 0xff000000u) : ((rest * (d >> 24) / 255 + a) << 24);
        px[i] = top | (Uint32{table[0][(d >> 16) & 0xff]} << 16) | (Uint32{table[1][(d >> 8) & 0xff]} << 8) |
                table[2][d & 0xff];
      }
    }
  });
}

bool SoftwareDraw::OpaqueCore(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& region, SDL_Rect& core) {
  core = {0, 0, 0, 0};
  SDL_Rect whole;
  if (!tex || r != Window::renderer() || region.w <= 0 || region.h <= 0 || !Texture::OpaqueCore(tex, whole) ||
      !SDL_IntersectRect(&whole, &region, &core))
    return false;
  core.x -= region.x;
  core.y -= region.y;
  return true;
}

bool SoftwareDraw::DrawsQuadsInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, SDL_BlendMode blend) {
  if (!indices || indexCount <= 0 || indexCount % 6 != 0 || !TurnsInPlace(r, tex, nullptr, blend)) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  Quad q;
  for (int k = 0; k < indexCount / 6; ++k)
    if (!QuadAt(vertices, vertexCount, indices, k, tw, th, q)) return false;
  return true;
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
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &blend);
  if (TurnsInPlace(r, tex, &region, blend) && TurnInPlace(r, tex, region, d, c, angle, flip)) return;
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

// Draws the quads of a triangle list that DrawsQuadsInPlace accepted, in order, straight into
// the window's surface; false when it cannot (SDL then draws them).
bool DrawQuadsInPlace(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, SDL_BlendMode blend) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const Texels* t = TexelsOf(r, tex, SDL_Rect{0, 0, tw, th});
  if (!t) return false;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  return OnOutput(r, [&](SDL_Surface* out, const SDL_Rect& area) {
    Quad q;
    for (int k = 0; k < indexCount / 6; ++k) {
      if (!QuadAt(vertices, vertexCount, indices, k, tw, th, q)) continue;
      for (int n = 0; n < 4; ++n) q.px[n] += vp.x, q.py[n] += vp.y;
      DrawQuad(out, *t, q, blend, area);
    }
  });
}

}  // namespace

void SoftwareDraw::Geometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
  // Untextured triangles under BLEND or ADD: SDL fills each into a fresh surface of its bounds,
  // then blends that. The same is done here in a kept scratch target: clear the bounds, fill the
  // triangle without blending (the same rasteriser at the same coordinates), blend the bounds.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  if (tex) {
    // Turned textured quads (sprites, skeleton parts, particles) are drawn here, in place.
    SDL_GetTextureBlendMode(tex, &blend);
    if (DrawsQuadsInPlace(r, tex, vertices, vertexCount, indices, indexCount, blend) &&
        DrawQuadsInPlace(r, tex, vertices, vertexCount, indices, indexCount, blend))
      return;
  }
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
  ForgetTexels(tex);
}

void SoftwareDraw::TexturePixelsChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!OwnerLives()) return;
  if (auto t = s.twins.find(tex); t != s.twins.end()) t->second.stale = true;
  for (auto& [key, picture] : s.pictures)
    if (key.tex == tex) picture.stale = true;
  ForgetTexels(tex);  // read again when next drawn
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
  s.texels.clear();
  s.keptTexels = 0;
  s.pictures.clear();
  s.keptPixels = 0;
}

int SoftwareDraw::keptCount() { return static_cast<int>(S().pictures.size()); }
long long SoftwareDraw::twinsMadeCount() { return S().twinsMade; }

}  // namespace engine
