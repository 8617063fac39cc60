#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/loop.h"
#include "engine/core/window.h"
#include "engine/render/software_draw.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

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

struct State {
  Frame recording, sent;
  size_t replayed = 0;     // commands of `recording` already sent (a texture freed mid-frame)
  bool mustDraw = false;   // something forces this frame to be sent
  bool active = false;     // inside the loop's draw stage; outside it calls go straight to SDL
  std::vector<SDL_Texture*> changed;  // textures made, changed or freed since the last Submit
  long long drawn = 0, skipped = 0;
  long long clearsSkipped = 0;  // clears left out under an opaque full-output copy
};

State& S() {
  static State s;
  return s;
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

// Sends commands [from, end) of the recording to SDL, leaving the renderer's and the textures'
// state as the callers last set it.
void Send(size_t from) {
  auto& f = S().recording;
  SDL_Renderer* r = f.renderer;
  if (!r || from >= f.commands.size()) return;
  Uint8 dr, dg, db, da;
  SDL_BlendMode dblend;
  SDL_GetRenderDrawColor(r, &dr, &dg, &db, &da);
  SDL_GetRenderDrawBlendMode(r, &dblend);
  // The software renderer draws some copies through temporary surfaces; SoftwareDraw draws
  // those without them.
  const bool software = SoftwareDraw::Applies(r);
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
  for (size_t i = from; i < f.commands.size(); ++i) {
    const Command& c = f.commands[i];
    if (c.kind == Kind::Clear && i + 1 < f.commands.size() && CoversOutputOpaquely(r, f.commands[i + 1])) {
      ++S().clearsSkipped;
      continue;
    }
    if (c.tex) {
      SDL_SetTextureColorMod(c.tex, c.colour[0], c.colour[1], c.colour[2]);
      SDL_SetTextureAlphaMod(c.tex, c.colour[3]);
      SDL_SetTextureBlendMode(c.tex, c.blend);
    } else {
      SDL_SetRenderDrawColor(r, c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
      SDL_SetRenderDrawBlendMode(r, c.blend);
    }
    SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
    SDL_FRect dst{c.exactDst[0], c.exactDst[1], c.exactDst[2], c.exactDst[3]};
    SDL_FPoint center{c.center[0], c.center[1]};
    switch (c.kind) {
      case Kind::Clear: SDL_RenderClear(r); break;
      case Kind::Fill: SDL_RenderFillRect(r, c.hasSrc ? &src : nullptr); break;
      case Kind::FillF: SDL_RenderFillRectF(r, c.hasDst ? &dst : nullptr); break;
      case Kind::Copy:
        if (software) SoftwareDraw::Copy(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr);
        else SDL_RenderCopyF(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr);
        break;
      case Kind::CopyEx:
        if (software)
          SoftwareDraw::CopyEx(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr, c.angle,
                               c.hasCenter ? &center : nullptr, static_cast<SDL_RendererFlip>(c.flip));
        else
          SDL_RenderCopyExF(r, c.tex, c.hasSrc ? &src : nullptr, c.hasDst ? &dst : nullptr, c.angle,
                            c.hasCenter ? &center : nullptr, static_cast<SDL_RendererFlip>(c.flip));
        break;
      case Kind::Geometry:
        if (software)
          SoftwareDraw::Geometry(r, c.tex, f.vertices.data() + c.firstVertex, c.vertexCount,
                                 c.indexCount ? f.indices.data() + c.firstIndex : nullptr, c.indexCount);
        else
          SDL_RenderGeometry(r, c.tex, f.vertices.data() + c.firstVertex, c.vertexCount,
                             c.indexCount ? f.indices.data() + c.firstIndex : nullptr, c.indexCount);
        break;
    }
  }
  for (const TextureState& k : kept) {
    SDL_SetTextureColorMod(k.tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(k.tex, k.a);
    SDL_SetTextureBlendMode(k.tex, k.blend);
  }
  SDL_SetRenderDrawColor(r, dr, dg, db, da);
  SDL_SetRenderDrawBlendMode(r, dblend);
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
}

void DrawList::Begin() {
  auto& s = S();
  s.recording.Clear();
  s.replayed = 0;
  s.active = true;
}

void DrawList::Clear(SDL_Renderer* r) {
  if (!r) return;
  RecordDrawState(r, Record(r, Kind::Clear));
  Emit();
}

void DrawList::FillRect(SDL_Renderer* r, const SDL_Rect* rect) {
  if (!r) return;
  Command& c = Record(r, Kind::Fill);
  RecordDrawState(r, c);
  if ((c.hasSrc = rect != nullptr)) c.src = {rect->x, rect->y, rect->w, rect->h};
  Emit();
}

void DrawList::FillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
  if (!r) return;
  Command& c = Record(r, Kind::FillF);
  RecordDrawState(r, c);
  if ((c.hasDst = rect != nullptr)) c.dst = c.exactDst = {rect->x, rect->y, rect->w, rect->h};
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
  Emit();
}

void DrawList::TextureChanged(SDL_Texture* tex) {
  auto& s = S();
  if (!tex) return;
  SoftwareDraw::TextureChanged(tex);
  s.changed.push_back(tex);
  // A texture freed after it was recorded this frame: what came before it is sent now, while the
  // texture still lives (as SDL itself flushes its queue), and the frame is sent whole.
  auto& f = s.recording;
  for (size_t i = s.replayed; s.active && i < f.commands.size(); ++i)
    if (f.commands[i].tex == tex) {
      Send(s.replayed);
      s.replayed = f.commands.size();
      s.mustDraw = true;
      break;
    }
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
  if (draw) {
    Send(s.replayed);
    ++s.drawn;
  } else {
    ++s.skipped;
  }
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
  s.drawn = s.skipped = 0;
  s.clearsSkipped = 0;
}

long long DrawList::drawnFrames() { return S().drawn; }
long long DrawList::skippedFrames() { return S().skipped; }
long long DrawList::clearsSkipped() { return S().clearsSkipped; }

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

}  // namespace engine
