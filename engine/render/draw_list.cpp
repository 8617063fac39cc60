#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/render/software_draw.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// A frame whose changed regions cover more than this share of the output is drawn whole.
constexpr double kMostOfTheScreen = 0.6;
// Scaled, tinted copies a region cuts are kept scaled (see Presampled) from this many pixels up,
// at most this many at once.
constexpr long long kPresampleMinPixels = 16 * 16;
constexpr size_t kPresampledKept = 48;
// Tinted scaled copies inside the regions are drawn from a presampled copy from this many pixels
// up (smaller ones, many of them at sizes of their own, cost little either way).
constexpr long long kPresampleTintedPixels = 32 * 32;
// Presampled copies are kept in textures rounded up to this many pixels a side, so one left
// undrawn for kPresampleIdleFrames can hand its texture to a new one of about its size or
// smaller (sprites are drawn at ever new sizes) instead of a texture being made.
constexpr int kPresampleGrain = 32;
constexpr int64_t kPresampleIdleFrames = 30;

int Grain(int v) { return (v + kPresampleGrain - 1) / kPresampleGrain * kPresampleGrain; }
// The pixels of a presampled copy up to this size are kept too, to blend it 1:1, tinted or not,
// as SDL blends the scaled copy (SoftwareDraw::BlendInPlace).
constexpr long long kPresampleKeepPixels = 512 * 512;
// At most this many regions per frame; more are merged, the closest pairs first.
constexpr size_t kMaxRegions = 32;
// Two regions are merged when one rect around both adds at most this many pixels.
constexpr int kMergeSlack = 32 * 32;

enum class Kind : uint8_t { Clear, Fill, FillF, Copy, CopyEx, Geometry };

// One recorded call with everything it draws with.
struct Command {
  Kind kind = Kind::Clear;
  SDL_Texture* tex = nullptr;
  std::array<Uint8, 4> colour{};  // draw colour, or the texture's colour and alpha modulation
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  bool hasSrc = false, hasDst = false, hasCenter = false;
  std::array<int, 4> src{};    // SDL_Rect, or FillRect's integer rect
  std::array<float, 4> dst{};  // SDL_FRect, as compared (see Copy)
  std::array<float, 4> exactDst{};  // SDL_FRect, as sent
  std::array<float, 2> center{};
  double angle = 0;
  int flip = 0;
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  // Where it may draw, in output pixels with a pixel to spare (not compared: it follows from the
  // rest). `fullScreen`: the whole output (a clear, a fill or copy without a rect).
  SDL_Rect bounds{};
  bool fullScreen = false;
  // A scaled or turned copy, or triangles: SDL samples a clipped one differently from a whole
  // one, so where a region cuts it, it is drawn whole aside (see IssueCut). Not so for turned
  // copies the game rasterises itself (SoftwareDraw::TurnsInPlace).
  bool drawnWhole = false;
  bool operator==(const Command& o) const {
    return kind == o.kind && tex == o.tex && colour == o.colour && blend == o.blend && hasSrc == o.hasSrc &&
           hasDst == o.hasDst && hasCenter == o.hasCenter && src == o.src && dst == o.dst && center == o.center &&
           angle == o.angle && flip == o.flip && firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
           firstIndex == o.firstIndex && indexCount == o.indexCount;
  }
};

struct Frame {
  SDL_Renderer* renderer = nullptr;
  uint64_t generation = 0;  // of the window's renderer: a new one may reuse the old address
  int width = 0, height = 0;
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  void Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
  }
};

// A texture's part scaled to a size, drawn without tint or blending: a tinted copy of it 1:1
// blends exactly as SDL blends the tinted scaled copy (both take SDL's generic modulating
// blitters), and so does an untinted one where every pixel is opaque (both blitters then copy
// the pixel); a 1:1 copy can be clipped without changing a pixel.
struct Presampled {
  SDL_Texture* from = nullptr;
  std::array<int, 4> src{};
  int w = 0, h = 0;
  SDL_Texture* tex = nullptr;  // the copy is its top left w x h pixels
  bool opaque = false;  // every pixel's alpha is 255
  std::vector<Uint32> argb;  // its pixels, when wanted and small enough (see DrawPresampled)
  uint64_t generation = 0;
  long long lastUse = 0;
  bool stale = false;  // `from`'s pixels changed since `tex` was drawn from them
  int tw = 0, th = 0;  // the size of `tex`
  Uint32 format = 0;
  int64_t lastFrame = 0;  // Time::frameCount when last drawn
  // The tint `argb`'s pixels are modulated by (white: its own pixels) and the tint it was last
  // asked for (see PixelsFor).
  std::array<Uint8, 4> argbTint{255, 255, 255, 255}, lastTint{255, 255, 255, 255};
};

struct State {
  Frame recording, sent;
  size_t replayed = 0;     // commands of `recording` already sent (a texture freed mid-frame)
  bool mustDraw = false;   // something forces this frame to be sent
  bool active = false;     // inside the loop's draw stage; outside it calls go straight to SDL
  std::vector<SDL_Texture*> changed;  // textures made, changed or freed since the last Submit
  std::vector<SDL_Rect> regions;       // what the last Submit redrew; empty: all of it
  SDL_Texture* scratch = nullptr;      // where a cut command is drawn whole (see IssueCut)
  uint64_t scratchGeneration = 0;
  int scratchW = 0, scratchH = 0;
  std::vector<Uint8> pixels;           // the output's pixels under a cut command
  std::vector<Presampled> presampled;  // the last used, up to kPresampledKept
  long long uses = 0;
  long long drawn = 0, skipped = 0, partial = 0;
  long long clearsSkipped = 0;  // clears left out under an opaque full-output copy
  long long presampledMade = 0;  // textures made for presampled copies
};

State& S() {
  static State* s = new State();  // process lifetime: textures may be released after main returns
  return *s;
}

bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0);
}

Command& Record(SDL_Renderer* r, Kind kind) {
  auto& f = S().recording;
  if (f.renderer != r) {
    // A frame drawn to another renderer than the last one is new everywhere.
    if (f.renderer && S().active) S().mustDraw = true;
    f.renderer = r;
  }
  f.commands.emplace_back();
  f.commands.back().kind = kind;
  return f.commands.back();
}

void RecordDrawState(SDL_Renderer* r, Command& c) {
  SDL_GetRenderDrawColor(r, &c.colour[0], &c.colour[1], &c.colour[2], &c.colour[3]);
  SDL_GetRenderDrawBlendMode(r, &c.blend);
}

void RecordTextureState(SDL_Texture* tex, Command& c) {
  c.tex = tex;
  if (!tex) return;
  SDL_GetTextureColorMod(tex, &c.colour[0], &c.colour[1], &c.colour[2]);
  SDL_GetTextureAlphaMod(tex, &c.colour[3]);
  SDL_GetTextureBlendMode(tex, &c.blend);
}

// The modulation and blend mode of a texture, to put back after sending.
struct TextureState {
  SDL_Texture* tex;
  Uint8 r, g, b, a;
  SDL_BlendMode blend;
};

// True when `c` paints every pixel of the output with values that do not depend on what is
// under it: a plain copy of an opaque texture at full alpha, unblended or blended, over the whole
// output, with no clip. A clear right before it changes nothing anyone sees.
bool CoversOutputOpaquely(SDL_Renderer* r, const Command& c) {
  const bool plain = c.kind == Kind::Copy ||
                     (c.kind == Kind::CopyEx && c.flip == 0 && static_cast<int>(c.angle / 360) == c.angle / 360);
  if (!plain || !c.tex || c.colour[3] != 255 || (c.blend != SDL_BLENDMODE_BLEND && c.blend != SDL_BLENDMODE_NONE))
    return false;
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(c.tex, &format, nullptr, &tw, &th) != 0) return false;
  if (SDL_ISPIXELFORMAT_ALPHA(format) && !Texture::IsOpaque(c.tex)) return false;
  if (SDL_RenderIsClipEnabled(r)) return false;
  int ow = 0, oh = 0;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_GetRendererOutputSize(r, &ow, &oh);
  SDL_RenderGetViewport(r, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  if (sx != 1 || sy != 1 || vp.x != 0 || vp.y != 0 || vp.w != ow || vp.h != oh) return false;
  if (c.hasSrc) {  // an empty region draws nothing
    SDL_Rect all{0, 0, tw, th}, region{c.src[0], c.src[1], c.src[2], c.src[3]};
    if (!SDL_IntersectRect(&region, &all, &region)) return false;
  }
  if (!c.hasDst) return true;
  // Whole pixels, as the software renderer cuts them (towards zero).
  const int x = static_cast<int>(c.exactDst[0]), y = static_cast<int>(c.exactDst[1]);
  const int w = static_cast<int>(c.exactDst[2]), h = static_cast<int>(c.exactDst[3]);
  return x <= 0 && y <= 0 && x + w >= ow && y + h >= oh;
}

bool Intersects(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Drawn with a colour or alpha modulation.
bool Tinted(const Command& c) { return c.colour != std::array<Uint8, 4>{255, 255, 255, 255}; }

const Uint8 (&ColourOf(const Command& c))[4] { return *reinterpret_cast<const Uint8(*)[4]>(c.colour.data()); }

// Sends one command of frame `f` with the state it was recorded with. In a `region`, a clear
// fills just the region (SDL's clear ignores the clip rect).
void Issue(SDL_Renderer* r, const Command& c, const Frame& f, const SDL_Rect* region) {
  if (c.tex) {
    SDL_SetTextureColorMod(c.tex, c.colour[0], c.colour[1], c.colour[2]);
    SDL_SetTextureAlphaMod(c.tex, c.colour[3]);
    // A copy of an opaque texture at full alpha blends to itself: sent unblended, the software
    // renderer copies its pixels instead of mixing them (the same pixels, several times faster).
    const bool opaque = c.blend == SDL_BLENDMODE_BLEND && c.colour[3] == 255 &&
                        (c.kind == Kind::Copy || c.kind == Kind::CopyEx) && SoftwareDraw::Applies(r) &&
                        Texture::IsOpaque(c.tex);
    SDL_SetTextureBlendMode(c.tex, opaque ? SDL_BLENDMODE_NONE : c.blend);
  } else {
    SDL_SetRenderDrawColor(r, c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
    SDL_SetRenderDrawBlendMode(r, c.blend);
  }
  SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
  SDL_FRect dst{c.exactDst[0], c.exactDst[1], c.exactDst[2], c.exactDst[3]};
  SDL_FPoint center{c.center[0], c.center[1]};
  switch (c.kind) {
    case Kind::Clear:
      if (region) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        if (!SoftwareDraw::FillInPlace(r, region, ColourOf(c), SDL_BLENDMODE_NONE)) SDL_RenderFillRect(r, region);
      } else {
        SDL_RenderClear(r);
      }
      break;
    case Kind::Fill:
      if (!SoftwareDraw::FillInPlace(r, c.hasSrc ? &src : nullptr, ColourOf(c), c.blend))
        SDL_RenderFillRect(r, c.hasSrc ? &src : nullptr);
      break;
    case Kind::FillF: {
      // The software renderer cuts a fill's fractions off towards zero, and fills a pixel at least.
      const SDL_Rect cut{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
      if (!SoftwareDraw::FillInPlace(r, c.hasDst ? &cut : nullptr, ColourOf(c), c.blend))
        SDL_RenderFillRectF(r, c.hasDst ? &dst : nullptr);
      break;
    }
    // The software renderer draws some copies through temporary surfaces; SoftwareDraw draws
    // those without them.
    case Kind::Copy:
      if (SoftwareDraw::Applies(r)) SoftwareDraw::Copy(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr);
      else SDL_RenderCopyF(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr);
      break;
    case Kind::CopyEx:
      if (SoftwareDraw::Applies(r))
        SoftwareDraw::CopyEx(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr, c.angle,
                             c.hasCenter ? &center : nullptr, static_cast<SDL_RendererFlip>(c.flip));
      else
        SDL_RenderCopyExF(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr, c.angle,
                          c.hasCenter ? &center : nullptr, static_cast<SDL_RendererFlip>(c.flip));
      break;
    case Kind::Geometry:
      if (SoftwareDraw::Applies(r))
        SoftwareDraw::Geometry(r, c.tex, f.vertices.data() + c.firstVertex, c.vertexCount,
                               c.indexCount ? f.indices.data() + c.firstIndex : nullptr, c.indexCount);
      else
        SDL_RenderGeometry(r, c.tex, f.vertices.data() + c.firstVertex, c.vertexCount,
                           c.indexCount ? f.indices.data() + c.firstIndex : nullptr, c.indexCount);
      break;
  }
}

// A target texture the size of the output in the window surface's pixel format, kept while the
// renderer and the size stay; null where the renderer has none.
SDL_Texture* Scratch(SDL_Renderer* r, int w, int h) {
  auto& s = S();
  if (s.scratch && s.scratchGeneration == Window::rendererGeneration() && s.scratchW == w && s.scratchH == h)
    return s.scratch;
  if (s.scratch && s.scratchGeneration == Window::rendererGeneration()) SDL_DestroyTexture(s.scratch);
  s.scratch = nullptr;
  SDL_Surface* target = Window::sdlWindow() ? SDL_GetWindowSurface(Window::sdlWindow()) : nullptr;
  if (!target) return nullptr;
  s.scratch = SDL_CreateTexture(r, target->format->format, SDL_TEXTUREACCESS_TARGET, w, h);
  s.scratchGeneration = Window::rendererGeneration();
  s.scratchW = w;
  s.scratchH = h;
  if (s.scratch) SDL_SetTextureBlendMode(s.scratch, SDL_BLENDMODE_NONE);
  return s.scratch;
}

// Draws command `c`, which SDL would draw differently clipped, where it meets the `regions`:
// drawn once, whole, into the scratch target over a copy of the pixels under it, exactly as onto
// the output, and those parts copied back.
void IssueCut(SDL_Renderer* r, const Command& c, const Frame& f, const std::vector<SDL_Rect>& regions,
              const SDL_Rect& onScreen) {
  SDL_Texture* scratch = Scratch(r, f.width, f.height);
  Uint32 format = 0;
  if (!scratch || SDL_QueryTexture(scratch, &format, nullptr, nullptr, nullptr) != 0) {
    for (const SDL_Rect& region : regions) {
      SDL_RenderSetClipRect(r, &region);
      Issue(r, c, f, &region);
    }
    return;
  }
  auto& px = S().pixels;
  SDL_Rect part;
  for (const SDL_Rect& region : regions) {
    if (!SDL_IntersectRect(&onScreen, &region, &part)) continue;
    const int pitch = part.w * SDL_BYTESPERPIXEL(format);
    px.resize(static_cast<size_t>(pitch) * part.h);
    SDL_RenderReadPixels(r, &part, format, px.data(), pitch);
    SDL_UpdateTexture(scratch, &part, px.data(), pitch);
  }
  SDL_SetRenderTarget(r, scratch);  // the output's viewport and clip come back with it
  Issue(r, c, f, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  for (const SDL_Rect& region : regions)
    if (SDL_IntersectRect(&onScreen, &region, &part)) SDL_RenderCopy(r, scratch, &part, &part);
}

// Draws `from` of `source` scaled into the top left w x h pixels of `tex` with no blending or
// modulation; true when every pixel of it came out opaque. `argb` gets its pixels when it is
// small enough (kPresampleKeepPixels) and not opaque or `keepOpaque` (to be tinted), else is
// emptied (its room is kept); it keeps room for `room` pixels (the texture's), within that limit.
bool DrawPresampled(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& from, SDL_Texture* tex, int w, int h,
                    std::vector<Uint32>& argb, bool keepOpaque, long long room) {
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  SDL_SetRenderTarget(r, tex);  // the window's viewport and clip come back with it
  const SDL_Rect copy{0, 0, w, h};
  SDL_RenderCopy(r, source, &from, &copy);
  auto& px = S().pixels;
  px.resize(static_cast<size_t>(w) * h * 4);
  bool opaque = SDL_RenderReadPixels(r, &copy, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
  for (size_t i = 3; opaque && i < px.size(); i += 4) opaque = px[i] == 255;
  SDL_SetRenderTarget(r, nullptr);
  argb.clear();
  if ((!opaque || keepOpaque) && static_cast<long long>(w) * h <= kPresampleKeepPixels) {
    // Room for the whole texture, so a larger copy handed the texture later fits in it too.
    argb.reserve(static_cast<size_t>(std::min(room, kPresampleKeepPixels)));
    argb.resize(static_cast<size_t>(w) * h);
    std::memcpy(argb.data(), px.data(), argb.size() * 4);
  }
  return opaque;
}

// The scaled copy `c` draws (to `w` x `h` pixels) in the top left of a texture, made or reused;
// null when it cannot be made.
Presampled* Presample(SDL_Renderer* r, const Command& c, int w, int h) {
  auto& s = S();
  const bool tinted = Tinted(c);  // an opaque one's pixels are wanted too
  const uint64_t generation = Window::rendererGeneration();
  int tw = 0, th = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(c.tex, &format, nullptr, &tw, &th) != 0) return nullptr;
  auto srcOf = [&](const Command& d) { return d.hasSrc ? d.src : std::array<int, 4>{0, 0, tw, th}; };
  const std::array<int, 4> src = srcOf(c);
  const SDL_Rect from{src[0], src[1], src[2], src[3]};
  // Draws `c`'s copy into `p` afresh: its pixels as they are now, untinted.
  auto redraw = [&](Presampled& p) {
    p.opaque = DrawPresampled(r, c.tex, from, p.tex, w, h, p.argb, tinted, static_cast<long long>(p.tw) * p.th);
    p.stale = false;
    p.argbTint = {255, 255, 255, 255};
  };
  for (Presampled& p : s.presampled)
    if (p.from == c.tex && p.src == src && p.w == w && p.h == h && p.generation == generation) {
      p.lastUse = ++s.uses;
      p.lastFrame = Time::frameCount;
      if (p.stale) redraw(p);
      return &p;
    }
  const int gw = Grain(w), gh = Grain(h);
  // A copy left undrawn a while hands its texture on when the texture holds the new one: the
  // smallest such, the least recently drawn of those. With all copies kept, so does the least
  // recently drawn, which would be dropped for the new one, unless it was drawn this frame.
  // When that one is too small, so does one of the same picture at a size this frame does not
  // draw, rather than a texture being made: a sprite that grows, shrinks or pulses goes through
  // sizes one frame each, and would fill the pool with them. (Until the pool is full, sizes are
  // kept: a pulse comes back to them.)
  auto byUse = [](const Presampled& a, const Presampled& b) { return a.lastUse < b.lastUse; };
  const auto oldest = s.presampled.size() >= kPresampledKept
                          ? std::min_element(s.presampled.begin(), s.presampled.end(), byUse)
                          : s.presampled.end();
  auto drawnNow = [&](const Presampled& p) {
    if (p.lastFrame == Time::frameCount) return true;
    for (const Command& d : s.recording.commands)
      if (d.tex == p.from && d.hasDst && static_cast<int>(d.exactDst[2]) == p.w && static_cast<int>(d.exactDst[3]) == p.h &&
          srcOf(d) == p.src)
        return true;
    return false;
  };
  auto rank = [](const Presampled& p) { return std::pair(static_cast<long long>(p.tw) * p.th, p.lastUse); };
  auto pick = [&](auto&& free) {
    auto best = s.presampled.end();
    for (auto it = s.presampled.begin(); it != s.presampled.end(); ++it) {
      if (it->tw < gw || it->th < gh || it->format != format || it->generation != generation || !free(it)) continue;
      if (best == s.presampled.end() || rank(*it) < rank(*best)) best = it;
    }
    return best;
  };
  auto giver = pick([&](auto it) {
    return Time::frameCount - it->lastFrame > kPresampleIdleFrames || (it == oldest && it->lastFrame != Time::frameCount);
  });
  if (giver == s.presampled.end() && oldest != s.presampled.end())
    giver = pick([&](auto it) { return it->from == c.tex && it->src == src && !drawnNow(*it); });
  if (giver != s.presampled.end()) {
    Presampled& p = *giver;
    p.from = c.tex;
    p.src = src;
    p.w = w;
    p.h = h;
    redraw(p);  // its pixels' room is reused too
    p.lastUse = ++s.uses;
    p.lastFrame = Time::frameCount;
    SoftwareDraw::TexturePixelsChanged(p.tex);
    return &p;
  }
  if (oldest != s.presampled.end()) {
    if (oldest->generation == generation) SDL_DestroyTexture(oldest->tex);
    s.presampled.erase(oldest);
  }
  SDL_Texture* tex = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, gw, gh);
  if (!tex) return nullptr;
  ++s.presampledMade;
  if (s.presampled.capacity() < kPresampledKept) s.presampled.reserve(kPresampledKept);
  s.presampled.push_back({c.tex, src, w, h, tex, false, {}, generation, ++s.uses, false, gw, gh, format, Time::frameCount});
  redraw(s.presampled.back());
  return &s.presampled.back();
}

// Forgets the presampled copies of `tex` (null: all).
void ForgetPresampled(SDL_Texture* tex) {
  auto& s = S();
  for (size_t i = s.presampled.size(); i-- > 0;)
    if (!tex || s.presampled[i].from == tex) {
      if (s.presampled[i].generation == Window::rendererGeneration()) SDL_DestroyTexture(s.presampled[i].tex);
      s.presampled.erase(s.presampled.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The pixels to blend presampled copy `p` from under `colour`, and the modulation to blend them
// with: drawn with the same tint twice running (a button's, a panel's), its kept pixels are
// modulated once, in place, as SDL's modulating blitters modulate before they blend, and blended
// unmodulated from then on; asked for another tint, they are read back from its texture first.
// Null when its pixels are not kept.
const Uint32* PixelsFor(SDL_Renderer* r, Presampled& p, const std::array<Uint8, 4>& colour, Uint8 (&mod)[4]) {
  constexpr std::array<Uint8, 4> kWhite{255, 255, 255, 255};
  if (p.argb.empty()) return nullptr;
  const bool stable = colour == p.lastTint;
  p.lastTint = colour;
  if (p.argbTint != colour && p.argbTint != kWhite) {
    SDL_Texture* target = SDL_GetRenderTarget(r);
    const SDL_Rect all{0, 0, p.w, p.h};
    const bool read = SDL_SetRenderTarget(r, p.tex) == 0 &&
                      SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), p.w * 4) == 0;
    SDL_SetRenderTarget(r, target);
    if (!read) return nullptr;
    p.argbTint = kWhite;
  }
  if (p.argbTint == kWhite && colour != kWhite && stable) {
    for (Uint32& px : p.argb)
      px = ((px >> 24) * colour[3] / 255) << 24 | (((px >> 16) & 0xff) * colour[0] / 255) << 16 |
           (((px >> 8) & 0xff) * colour[1] / 255) << 8 | (px & 0xff) * colour[2] / 255;
    p.argbTint = colour;
  }
  const std::array<Uint8, 4> left = p.argbTint == colour ? kWhite : colour;
  for (int k = 0; k < 4; ++k) mod[k] = left[k];
  return p.argb.data();
}

// Draws the scaled copy `c` in the `regions` from its presampled copy (kept pixels or texture)
// 1:1 with the same tint and blending, as SDL would draw it; false when it cannot (nothing was
// drawn).
bool DrawFromPresampled(SDL_Renderer* r, const Command& c, const Frame& f, const std::vector<SDL_Rect>& regions) {
  const bool plainCopy = c.kind == Kind::Copy || (c.kind == Kind::CopyEx && c.flip == SDL_FLIP_NONE &&
                                                  static_cast<int>(c.angle / 360) == c.angle / 360);
  const bool tinted = Tinted(c);
  const int w = static_cast<int>(c.exactDst[2]), h = static_cast<int>(c.exactDst[3]);
  if (!plainCopy || !c.hasDst || c.fullScreen || w <= 0 || h <= 0 || static_cast<long long>(w) * h < kPresampleMinPixels)
    return false;
  Presampled* p = Presample(r, c, w, h);
  if (!p) return false;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  const int x = vp.x + static_cast<int>(c.exactDst[0]), y = vp.y + static_cast<int>(c.exactDst[1]);
  Uint8 mod[4];
  const Uint32* pixels = nullptr;
  if (tinted && (c.blend == SDL_BLENDMODE_BLEND || c.blend == SDL_BLENDMODE_ADD) &&
      (pixels = PixelsFor(r, *p, c.colour, mod))) {
    // Tinted, SDL mixes the 1:1 copy with the same modulating sums as the scaled one.
    bool drawn = true;
    for (const SDL_Rect& region : regions)
      drawn = drawn && SoftwareDraw::BlendInPlace(r, pixels, w, h, x, y, region, mod, c.blend);
    if (drawn) return true;
  }
  if (tinted || p->opaque) {
    SDL_Texture* pre = p->tex;
    // Placed as SDL places the scaled copy: whole pixels, the fractions cut off.
    const SDL_Rect dst{static_cast<int>(c.exactDst[0]), static_cast<int>(c.exactDst[1]), w, h};
    SDL_SetTextureColorMod(pre, c.colour[0], c.colour[1], c.colour[2]);
    SDL_SetTextureAlphaMod(pre, c.colour[3]);
    // Opaque and untinted, blending gives each pixel itself: copied unblended, the same pixels.
    SDL_SetTextureBlendMode(pre, p->opaque && !tinted && c.blend == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : c.blend);
    const SDL_Rect copy{0, 0, w, h};
    for (const SDL_Rect& region : regions) {
      SDL_RenderSetClipRect(r, &region);
      SDL_RenderCopy(r, pre, &copy, &dst);
    }
    return true;
  }
  // Untinted with clear pixels: blended 1:1 from its kept pixels the way SDL blends the scaled
  // copy: with its generic blitter's sums, or, for one over the output's edge (which SDL scales
  // aside first and blends 1:1, as the whole frame's draw does too), with its 1:1 blitter's.
  if (c.blend != SDL_BLENDMODE_BLEND) return false;
  const bool crosses = x < 0 || y < 0 || x + w > f.width || y + h > f.height;
  if (crosses && p->format != SDL_PIXELFORMAT_ABGR8888 && p->format != SDL_PIXELFORMAT_ARGB8888) return false;
  if (!(pixels = PixelsFor(r, *p, c.colour, mod))) return false;
  bool drawn = true;
  for (const SDL_Rect& region : regions)
    drawn = drawn && (crosses ? SoftwareDraw::BlendCopyInPlace(r, pixels, w, h, x, y, region)
                              : SoftwareDraw::BlendInPlace(r, pixels, w, h, x, y, region));
  return drawn;
}

// Sends commands [from, end) of the recording to SDL, leaving the renderer's and the textures'
// state as the callers last set it. With `regions` (output pixels, apart) only the commands that
// may draw there are sent, clipped to each; one SDL would sample differently clipped is drawn
// once, whole, aside and its parts copied in.
void Send(size_t from, const std::vector<SDL_Rect>* regions = nullptr) {
  auto& f = S().recording;
  SDL_Renderer* r = f.renderer;
  if (!r || from >= f.commands.size()) return;
  Uint8 dr, dg, db, da;
  SDL_BlendMode dblend;
  SDL_GetRenderDrawColor(r, &dr, &dg, &db, &da);
  SDL_GetRenderDrawBlendMode(r, &dblend);
  static std::vector<TextureState> kept;  // reused: a steady frame allocates nothing here
  kept.clear();
  for (size_t i = from; i < f.commands.size(); ++i) {
    SDL_Texture* t = f.commands[i].tex;
    if (!t || std::any_of(kept.begin(), kept.end(), [t](const TextureState& k) { return k.tex == t; })) continue;
    TextureState k{t, 255, 255, 255, 255, SDL_BLENDMODE_BLEND};
    SDL_GetTextureColorMod(t, &k.r, &k.g, &k.b);
    SDL_GetTextureAlphaMod(t, &k.a);
    SDL_GetTextureBlendMode(t, &k.blend);
    kept.push_back(k);
  }
  const SDL_Rect screen{0, 0, f.width, f.height};
  static std::vector<SDL_Rect> hit;  // the regions a command meets
  for (size_t i = from; i < f.commands.size(); ++i) {
    const Command& c = f.commands[i];
    if (c.kind == Kind::Clear && i + 1 < f.commands.size() && CoversOutputOpaquely(r, f.commands[i + 1])) {
      ++S().clearsSkipped;
      continue;
    }
    if (!regions) {
      Issue(r, c, f, nullptr);
      continue;
    }
    SDL_Rect onScreen = screen;
    if (!c.fullScreen && !SDL_IntersectRect(&c.bounds, &screen, &onScreen)) continue;
    hit.clear();
    bool cut = false;
    for (const SDL_Rect& region : *regions)
      if (Intersects(onScreen, region)) {
        hit.push_back(region);
        cut = cut || (c.drawnWhole && !Contains(region, onScreen));
      }
    // A scaled copy a region cuts is drawn from its presampled copy, or else whole aside; a
    // tinted one inside the regions from its presampled copy too (SDL's modulating scaled blits
    // are the slowest it has).
    if (cut || (c.drawnWhole && Tinted(c) &&
                static_cast<long long>(c.exactDst[2]) * static_cast<long long>(c.exactDst[3]) >= kPresampleTintedPixels)) {
      if (DrawFromPresampled(r, c, f, hit)) continue;
      if (cut) {
        IssueCut(r, c, f, hit, onScreen);
        continue;
      }
    }
    for (const SDL_Rect& region : hit) {
      SDL_RenderSetClipRect(r, &region);
      Issue(r, c, f, &region);
    }
  }
  for (const TextureState& k : kept) {
    SDL_SetTextureColorMod(k.tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(k.tex, k.a);
    SDL_SetTextureBlendMode(k.tex, k.blend);
  }
  SDL_SetRenderDrawColor(r, dr, dg, db, da);
  SDL_SetRenderDrawBlendMode(r, dblend);
  if (regions) SDL_RenderSetClipRect(r, nullptr);
}

// A rect of output pixels around [x0, x1) x [y0, y1), a pixel to spare on each side.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
  const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
  const int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The viewport's offset and whether the renderer draws at a scale of 1 (regions need both).
bool Placement(SDL_Renderer* r, SDL_Point& offset) {
  float sx = 1, sy = 1;
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetScale(r, &sx, &sy);
  SDL_RenderGetViewport(r, &vp);
  offset = {vp.x, vp.y};
  return sx == 1 && sy == 1;
}

// Bounds of a copy to `dst` (null: the whole output); scaled when `src` and `dst` differ in size.
void CopyBounds(SDL_Renderer* r, Command& c, const SDL_Rect* src, const SDL_FRect* dst) {
  SDL_Point o{};
  if (!dst || !Placement(r, o)) {
    c.fullScreen = true;
    c.drawnWhole = true;
    return;
  }
  c.bounds = Around(o.x + dst->x, o.y + dst->y, o.x + dst->x + dst->w, o.y + dst->y + dst->h);
  int w = 0, h = 0;
  if (src) {
    w = src->w;
    h = src->h;
  } else {
    SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h);
  }
  // The software renderer scales only when the whole pixels it cuts the size to differ.
  c.drawnWhole = w != static_cast<int>(dst->w) || h != static_cast<int>(dst->h);
}

long long Area(const SDL_Rect& a) { return static_cast<long long>(a.w) * a.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Pixels a rect around both adds to the two apart (negative when they overlap).
long long MergeCost(const SDL_Rect& a, const SDL_Rect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }

// Merges regions until none overlap and none are cheap to join, then the cheapest pairs until
// at most kMaxRegions are left. Two that overlap but would waste much in one rect around both
// (a thin sliver touching a big change) are made apart instead: the second less the first, in up
// to four bands (a few times, while there is room for them, not after the cheapest pairs joined).
void MergeRegions(std::vector<SDL_Rect>& rs, bool split = true) {
  int splits = split ? 8 : 0;  // bands may join again: a few cuts, then only joins, end it
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rs.size() && !merged; ++i)
      for (size_t j = i + 1; j < rs.size() && !merged; ++j) {
        const bool overlap = Intersects(rs[i], rs[j]);
        if (!overlap && MergeCost(rs[i], rs[j]) > kMergeSlack) continue;
        merged = true;
        SDL_Rect both;
        SDL_IntersectRect(&rs[i], &rs[j], &both);
        if (overlap && splits > 0 && rs.size() + 3 <= kMaxRegions && MergeCost(rs[i], rs[j]) + Area(both) > kMergeSlack) {
          --splits;
          const SDL_Rect b = rs[j];
          rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
          if (both.y > b.y) rs.push_back({b.x, b.y, b.w, both.y - b.y});
          if (both.y + both.h < b.y + b.h) rs.push_back({b.x, both.y + both.h, b.w, b.y + b.h - both.y - both.h});
          if (both.x > b.x) rs.push_back({b.x, both.y, both.x - b.x, both.h});
          if (both.x + both.w < b.x + b.w) rs.push_back({both.x + both.w, both.y, b.x + b.w - both.x - both.w, both.h});
          continue;
        }
        rs[i] = Union(rs[i], rs[j]);
        rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
      }
  }
  while (rs.size() > kMaxRegions) {
    size_t bi = 0, bj = 1;
    long long best = MergeCost(rs[0], rs[1]);
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j)
        if (long long cost = MergeCost(rs[i], rs[j]); cost < best) {
          best = cost;
          bi = i;
          bj = j;
        }
    rs[bi] = Union(rs[bi], rs[bj]);
    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
    MergeRegions(rs, false);  // the joined rect may now overlap another
  }
}

// Whether command `a` of frame `fa` draws exactly what `b` of `fb` draws.
bool SameItem(const Command& a, const Frame& fa, const Command& b, const Frame& fb) {
  Command x = a;
  x.firstVertex = b.firstVertex;
  x.firstIndex = b.firstIndex;
  if (!(x == b)) return false;
  if (a.kind != Kind::Geometry) return true;
  return std::memcmp(fa.vertices.data() + a.firstVertex, fb.vertices.data() + b.firstVertex,
                     static_cast<size_t>(a.vertexCount) * sizeof(SDL_Vertex)) == 0 &&
         std::equal(fa.indices.begin() + a.firstIndex, fa.indices.begin() + a.firstIndex + a.indexCount,
                    fb.indices.begin() + b.firstIndex);
}

// Output pixels command `c` of the window's frame paints over with opaque pixels whatever is
// under them: the opaque core of a plain copy at full alpha, blended or not, a pixel in from its
// edges (two when scaled). False when it is not such a copy.
bool OpaqueCover(SDL_Renderer* r, const Command& c, SDL_Rect& cover) {
  const bool plain = c.kind == Kind::Copy ||
                     (c.kind == Kind::CopyEx && c.flip == 0 && static_cast<int>(c.angle / 360) == c.angle / 360);
  if (!plain || !c.tex || !c.hasDst || c.fullScreen || c.colour[3] != 255 ||
      (c.blend != SDL_BLENDMODE_BLEND && c.blend != SDL_BLENDMODE_NONE))
    return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(c.tex, nullptr, nullptr, &tw, &th) != 0) return false;
  SDL_Rect region{0, 0, tw, th};
  if (c.hasSrc) {
    const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
    if (!SDL_IntersectRect(&src, &region, &region)) return false;
  }
  const int w = static_cast<int>(c.exactDst[2]), h = static_cast<int>(c.exactDst[3]);
  SDL_Point o{};
  SDL_Rect core;
  if (!Placement(r, o) || w <= 0 || h <= 0 || !SoftwareDraw::OpaqueCore(r, c.tex, region, core)) return false;
  const int in = (w == region.w && h == region.h) ? 1 : 2;
  const double x = o.x + c.exactDst[0], y = o.y + c.exactDst[1];
  const double sx = static_cast<double>(w) / region.w, sy = static_cast<double>(h) / region.h;
  const int left = static_cast<int>(std::ceil(x + core.x * sx)) + in, top = static_cast<int>(std::ceil(y + core.y * sy)) + in;
  const int right = static_cast<int>(std::floor(x + (core.x + core.w) * sx)) - in;
  const int bottom = static_cast<int>(std::floor(y + (core.y + core.h) * sy)) - in;
  if (right <= left || bottom <= top) return false;
  cover = {left, top, right - left, bottom - top};
  return true;
}

// Pushes the parts of `d` outside `o` onto `out`: up to four bands.
void Subtract(const SDL_Rect& d, const SDL_Rect& o, std::vector<std::pair<SDL_Rect, size_t>>& out, size_t at) {
  SDL_Rect cut;
  if (!SDL_IntersectRect(&d, &o, &cut)) {
    out.push_back({d, at});
    return;
  }
  if (cut.y > d.y) out.push_back({{d.x, d.y, d.w, cut.y - d.y}, at});
  if (cut.y + cut.h < d.y + d.h) out.push_back({{d.x, cut.y + cut.h, d.w, d.y + d.h - cut.y - cut.h}, at});
  if (cut.x > d.x) out.push_back({{d.x, cut.y, cut.x - d.x, cut.h}, at});
  if (cut.x + cut.w < d.x + d.w) out.push_back({{cut.x + cut.w, cut.y, d.x + d.w - cut.x - cut.w, cut.h}, at});
}

// The regions of the output where frame `now` differs from `last` (drawn to the same target):
// the old and new bounds of every command that changed, less what an unchanged opaque copy
// drawn after it covers in both frames, merged. False when the frame is better drawn whole.
bool FindRegions(const Frame& now, const Frame& last, const std::vector<SDL_Texture*>& changed,
                 std::vector<SDL_Rect>& out) {
  out.clear();
  const SDL_Rect screen{0, 0, now.width, now.height};
  bool whole = false;
  auto touched = [&](const Command& c) {
    return c.tex && std::find(changed.begin(), changed.end(), c.tex) != changed.end();
  };
  auto same = [&](size_t i, size_t j) {
    return SameItem(last.commands[i], last, now.commands[j], now) && !touched(now.commands[j]) &&
           !touched(last.commands[i]);
  };
  // Each changed rect with the place of its command in `now`'s order (reused: a steady frame
  // allocates nothing here).
  static std::vector<std::pair<SDL_Rect, size_t>> dirt, cut;
  dirt.clear();
  auto dirty = [&](const Command& c, size_t at) {
    if (c.fullScreen) {
      whole = true;
      return;
    }
    SDL_Rect b;
    if (SDL_IntersectRect(&c.bounds, &screen, &b)) dirt.push_back({b, at});
  };
  // The two lists are matched in order, a call missing from one side (added, removed) found by
  // looking a few calls ahead; what is not matched changed. Matched calls that are opaque copies
  // hide the changes drawn before them (in both frames) beneath their cover.
  constexpr size_t kLookAhead = 16;
  static std::vector<size_t> covers;  // matched calls of `now`, in order
  covers.clear();
  const size_t n = last.commands.size(), m = now.commands.size();
  size_t i = 0, j = 0;
  while ((i < n || j < m) && !whole) {
    if (i < n && j < m && same(i, j)) {
      covers.push_back(j);
      ++i, ++j;
      continue;
    }
    size_t added = 0, removed = 0;  // calls of `now` (of `last`) to pass before the two match again
    // The same kind of call of the same texture changed in place (it moved, turned, faded); any
    // other difference may be a call added or removed.
    const bool inPlace = i < n && j < m && last.commands[i].kind == now.commands[j].kind &&
                         last.commands[i].tex == now.commands[j].tex;
    for (size_t k = 1; k <= kLookAhead && !inPlace && !added && !removed; ++k) {
      if (i < n && j + k < m && same(i, j + k)) added = k;
      else if (j < m && i + k < n && same(i + k, j)) removed = k;
    }
    if (added) {
      for (; added > 0; --added, ++j) dirty(now.commands[j], j);
    } else if (removed) {
      for (; removed > 0; --removed, ++i) dirty(last.commands[i], j);
    } else {
      if (i < n) dirty(last.commands[i++], j);
      if (j < m) {
        dirty(now.commands[j], j);
        ++j;
      }
    }
  }
  if (whole) return false;
  constexpr size_t kMostPieces = 48;
  for (size_t at : covers) {
    if (dirt.empty()) break;
    SDL_Rect cover;
    if (!OpaqueCover(now.renderer, now.commands[at], cover)) continue;
    cut.clear();
    for (const auto& [d, from] : dirt) {
      if (from < at && cut.size() + 4 <= kMostPieces) Subtract(d, cover, cut, from);
      else cut.push_back({d, from});
    }
    std::swap(dirt, cut);
  }
  for (const auto& [d, at] : dirt) out.push_back(d);
  MergeRegions(out);
  long long area = 0;
  for (const SDL_Rect& region : out) area += Area(region);
  return static_cast<double>(area) <= kMostOfTheScreen * static_cast<double>(Area(screen));
}

// Outside the draw stage a call is sent at once (tests and tools that draw by hand).
void Emit() {
  auto& s = S();
  if (s.active) return;
  Send(0);
  s.recording.Clear();
}

}  // namespace

void DrawList::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Loop::hooks().beginDraw = Begin;
  Loop::hooks().submitDraw = [](bool force) { return Submit(Window::renderer(), force); };
  Loop::hooks().present = [] { Window::Present(S().regions.data(), static_cast<int>(S().regions.size())); };
}

void DrawList::Begin() {
  auto& s = S();
  s.recording.Clear();
  s.replayed = 0;
  s.active = true;
}

void DrawList::Clear(SDL_Renderer* r) {
  if (!r) return;
  Command& c = Record(r, Kind::Clear);
  RecordDrawState(r, c);
  c.fullScreen = true;
  Emit();
}

void DrawList::FillRect(SDL_Renderer* r, const SDL_Rect* rect) {
  if (!r) return;
  Command& c = Record(r, Kind::Fill);
  RecordDrawState(r, c);
  if ((c.hasSrc = rect != nullptr)) c.src = {rect->x, rect->y, rect->w, rect->h};
  SDL_Point o{};
  c.fullScreen = !rect || !Placement(r, o);
  if (!c.fullScreen)
    c.bounds = Around(static_cast<float>(o.x + rect->x), static_cast<float>(o.y + rect->y),
                      static_cast<float>(o.x + rect->x + rect->w), static_cast<float>(o.y + rect->y + rect->h));
  Emit();
}

void DrawList::FillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
  if (!r) return;
  Command& c = Record(r, Kind::FillF);
  RecordDrawState(r, c);
  if ((c.hasDst = rect != nullptr)) c.dst = c.exactDst = {rect->x, rect->y, rect->w, rect->h};
  SDL_Point o{};
  c.fullScreen = !rect || !Placement(r, o);
  if (!c.fullScreen) c.bounds = Around(o.x + rect->x, o.y + rect->y, o.x + rect->x + rect->w, o.y + rect->y + rect->h);
  Emit();
}

void DrawList::Copy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst) {
  if (!r || !tex) return;
  Command& c = Record(r, Kind::Copy);
  RecordTextureState(tex, c);
  if ((c.hasSrc = src != nullptr)) c.src = {src->x, src->y, src->w, src->h};
  if ((c.hasDst = dst != nullptr)) {
    c.exactDst = {dst->x, dst->y, dst->w, dst->h};
    // The software renderer places a plain copy at whole pixels, cutting the fractions off
    // (after the viewport offset, at a scale of 1): a copy that moved by less than that draws
    // the same pixels, so it is compared as the renderer will draw it. A pulsing control
    // changes its pixels on only some frames.
    float sx = 1, sy = 1;
    SDL_Rect vp{0, 0, 0, 0};
    SDL_RenderGetScale(r, &sx, &sy);
    SDL_RenderGetViewport(r, &vp);
    if (sx == 1 && sy == 1)
      c.dst = {static_cast<float>(static_cast<int>(static_cast<float>(vp.x) + dst->x)),
               static_cast<float>(static_cast<int>(static_cast<float>(vp.y) + dst->y)),
               static_cast<float>(static_cast<int>(dst->w)), static_cast<float>(static_cast<int>(dst->h))};
    else
      c.dst = c.exactDst;
  }
  CopyBounds(r, c, src, dst);
  Emit();
}

void DrawList::CopyEx(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* center, SDL_RendererFlip flip) {
  if (!r || !tex) return;
  Command& c = Record(r, Kind::CopyEx);
  RecordTextureState(tex, c);
  if ((c.hasSrc = src != nullptr)) c.src = {src->x, src->y, src->w, src->h};
  if ((c.hasDst = dst != nullptr)) c.dst = c.exactDst = {dst->x, dst->y, dst->w, dst->h};
  if ((c.hasCenter = center != nullptr)) c.center = {center->x, center->y};
  c.angle = angle;
  c.flip = flip;
  if (flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360) {
    CopyBounds(r, c, src, dst);  // SDL draws it as a plain copy
  } else {
    // Turned about its centre: the bounds of its turned corners. Drawn in place by the game's
    // own rasteriser, it draws the same pixels clipped as whole.
    SDL_Point o{};
    c.fullScreen = true;
    c.drawnWhole = !SoftwareDraw::TurnsInPlace(r, tex, src, c.blend);
    if (dst && Placement(r, o)) {
      const double cx = o.x + dst->x + (center ? center->x : dst->w / 2), cy = o.y + dst->y + (center ? center->y : dst->h / 2);
      const double rad = angle * (M_PI / 180.0), cs = std::cos(rad), sn = std::sin(rad);
      double x0 = cx, y0 = cy, x1 = cx, y1 = cy;
      for (double x : {o.x + dst->x - cx, o.x + dst->x + dst->w - cx})
        for (double y : {o.y + dst->y - cy, o.y + dst->y + dst->h - cy}) {
          const double tx = cx + x * cs - y * sn, ty = cy + x * sn + y * cs;
          x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
        }
      c.bounds = Around(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1));
      c.fullScreen = false;
    }
  }
  Emit();
}

void DrawList::Geometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount) {
  if (!r || !vertices || vertexCount <= 0) return;
  auto& f = S().recording;
  Command& c = Record(r, Kind::Geometry);
  if (tex) RecordTextureState(tex, c);
  else RecordDrawState(r, c);
  c.firstVertex = static_cast<int>(f.vertices.size());
  c.vertexCount = vertexCount;
  f.vertices.insert(f.vertices.end(), vertices, vertices + vertexCount);
  c.firstIndex = static_cast<int>(f.indices.size());
  c.indexCount = indices ? std::max(indexCount, 0) : 0;
  if (c.indexCount) f.indices.insert(f.indices.end(), indices, indices + c.indexCount);
  // SDL draws some triangle pairs as a scaled copy, so triangles are redrawn whole too, unless
  // the game draws them itself.
  c.drawnWhole = !(tex && SoftwareDraw::DrawsQuadsInPlace(r, tex, vertices, vertexCount, indices, indexCount, c.blend));
  SDL_Point o{};
  c.fullScreen = !Placement(r, o);
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (int i = 1; i < vertexCount; ++i) {
    x0 = std::min(x0, vertices[i].position.x);
    x1 = std::max(x1, vertices[i].position.x);
    y0 = std::min(y0, vertices[i].position.y);
    y1 = std::max(y1, vertices[i].position.y);
  }
  c.bounds = Around(o.x + x0, o.y + y0, o.x + x1, o.y + y1);
  Emit();
}

namespace {

// A texture changed or about to be freed after it was recorded this frame: what came before it
// is sent now, while the texture still lives (as SDL itself flushes its queue), and the frame is
// sent whole.
void SendWhatCameBefore(SDL_Texture* tex) {
  auto& s = S();
  auto& f = s.recording;
  for (size_t i = s.replayed; s.active && i < f.commands.size(); ++i)
    if (f.commands[i].tex == tex) {
      Send(s.replayed);
      s.replayed = f.commands.size();
      s.mustDraw = true;
      break;
    }
}

}  // namespace

void DrawList::TextureChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!tex) return;
  SoftwareDraw::TextureChanged(tex);
  s.changed.push_back(tex);
  ForgetPresampled(tex);
  SendWhatCameBefore(tex);
}

void DrawList::TexturePixelsChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!tex) return;
  s.changed.push_back(tex);
  SendWhatCameBefore(tex);
  SoftwareDraw::TexturePixelsChanged(tex);
  for (Presampled& p : s.presampled)
    if (p.from == tex) p.stale = true;
}

bool DrawList::Submit(SDL_Renderer* r, bool force) {
  auto& s = S();
  Frame& f = s.recording;
  if (f.renderer && f.renderer != r) s.mustDraw = true;
  f.renderer = r;
  f.generation = r == Window::renderer() ? Window::rendererGeneration() : 0;
  if (r) SDL_GetRendererOutputSize(r, &f.width, &f.height);
  bool draw = force || s.mustDraw || !r || f.renderer != s.sent.renderer || f.generation != s.sent.generation ||
              f.width != s.sent.width ||
              f.height != s.sent.height || f.commands != s.sent.commands || f.indices != s.sent.indices ||
              !SameVertices(f.vertices, s.sent.vertices);
  if (!draw && !s.changed.empty()) {
    for (const Command& c : f.commands)
      if (c.tex && std::find(s.changed.begin(), s.changed.end(), c.tex) != s.changed.end()) {
        draw = true;
        break;
      }
  }
  s.regions.clear();
  // Where the renderer keeps the last frame and draws to the output (not a target texture), only
  // the regions that changed are drawn again.
  if (draw && !force && !s.mustDraw && s.replayed == 0 && r && r == Window::renderer() && Window::keepsLastFrame() &&
      f.renderer == s.sent.renderer && f.generation == s.sent.generation && f.width == s.sent.width &&
      f.height == s.sent.height && !s.sent.commands.empty() && !SDL_GetRenderTarget(r) &&
      FindRegions(f, s.sent, s.changed, s.regions)) {
    draw = !s.regions.empty();
    Send(0, &s.regions);
    if (draw) ++s.partial;
  } else if (draw) {
    Send(s.replayed);
    s.regions.clear();
  }
  if (draw) ++s.drawn;
  else ++s.skipped;
  std::swap(s.sent, f);
  f.Clear();
  f.renderer = r;
  s.replayed = 0;
  s.mustDraw = false;
  s.active = false;
  s.changed.clear();
  return draw;
}

void DrawList::Reset() {
  auto& s = S();
  s.recording = Frame{};
  s.sent = Frame{};
  s.replayed = 0;
  s.mustDraw = false;
  s.active = false;
  s.changed.clear();
  s.regions.clear();
  ForgetPresampled(nullptr);
  s.drawn = s.skipped = s.partial = 0;
  s.clearsSkipped = 0;
  s.presampledMade = 0;
}

long long DrawList::drawnFrames() { return S().drawn; }
long long DrawList::skippedFrames() { return S().skipped; }
long long DrawList::clearsSkipped() { return S().clearsSkipped; }
long long DrawList::presampledMade() { return S().presampledMade; }

static_assert(static_cast<int>(DrawList::CallKind::Geometry) == static_cast<int>(Kind::Geometry),
              "the call kinds follow the recorded kinds");

int DrawList::lastFrameCallCount() { return static_cast<int>(S().sent.commands.size()); }

DrawList::Call DrawList::lastFrameCall(int i) {
  const Frame& f = S().sent;
  const Command& c = f.commands.at(static_cast<size_t>(i));
  Call out;
  out.kind = static_cast<CallKind>(c.kind);
  out.tex = c.tex;
  out.colour = {c.colour[0], c.colour[1], c.colour[2], c.colour[3]};
  out.blend = c.blend;
  out.hasSrc = c.hasSrc;
  out.hasDst = c.hasDst;
  out.hasCenter = c.hasCenter;
  out.src = {c.src[0], c.src[1], c.src[2], c.src[3]};
  out.dst = {c.exactDst[0], c.exactDst[1], c.exactDst[2], c.exactDst[3]};
  out.angle = c.angle;
  out.center = {c.center[0], c.center[1]};
  out.flip = static_cast<SDL_RendererFlip>(c.flip);
  if (c.kind == Kind::Geometry) {
    out.vertices = f.vertices.data() + c.firstVertex;
    out.vertexCount = c.vertexCount;
    out.indices = c.indexCount ? f.indices.data() + c.firstIndex : nullptr;
    out.indexCount = c.indexCount;
  }
  return out;
}
long long DrawList::partialFrames() { return S().partial; }
const std::vector<SDL_Rect>& DrawList::regions() { return S().regions; }

}  // namespace engine
