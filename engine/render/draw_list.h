// DrawList: every draw call of a frame goes through here instead of straight to SDL. The calls
// are recorded with the state they draw with (texture modulation and blend mode, draw colour);
// at the end of the draw stage Submit compares the frame with the last one sent and sends it to
// SDL only when something differs, so a screen where nothing moves costs no drawing and no
// present. A texture made, changed or freed since the last frame counts as a difference wherever
// it is drawn (a new texture may reuse a freed one's address). A clear under an opaque copy that
// covers the whole output is not sent: the copy paints every pixel anyway. Where the renderer keeps the last
// frame (the software renderer), only the regions that changed are drawn again, clipped, and
// only they are presented: the old and new bounds of every call that differs, merged into a few
// rects. SDL samples a clipped scaled copy (or turned copy, or triangles) at other source pixels
// than a whole one, so one a region cuts is drawn whole into a scratch target over a copy of the
// pixels under it and that part copied back: the pixels come out as a whole frame draws them.
//   DrawList::Copy(r, tex, nullptr, &dst);         // drawn at Submit, with tex's mods as they are now
//   if (DrawList::Submit(r, forced)) SDL_RenderPresent(r);
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

class DrawList {
 public:
  // Puts the loop's draw hooks in place (Begin before the draw stage's hooks, Submit after them).
  static void Install();
  // Starts recording a frame; until Submit every call is recorded. Outside, calls draw at once.
  static void Begin();
  // SDL_RenderClear with the renderer's current draw colour.
  static void Clear(SDL_Renderer* r);
  // SDL_RenderFillRect(F) with the renderer's current draw colour and blend mode (null: all).
  static void FillRect(SDL_Renderer* r, const SDL_Rect* rect);
  static void FillRectF(SDL_Renderer* r, const SDL_FRect* rect);
  // SDL_RenderCopyF with the texture's current colour and alpha modulation and blend mode.
  static void Copy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst);
  // SDL_RenderCopyExF, likewise.
  static void CopyEx(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                     const SDL_FPoint* center, SDL_RendererFlip flip);
  // SDL_RenderGeometry (the texture's blend mode, or the renderer's without a texture).
  static void Geometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount);

  // Sends the recorded frame to `r` when it differs from the last one sent, or always and whole
  // when `force` (a window event, a screenshot); false when nothing was drawn (skip the present).
  // The record starts afresh either way.
  static bool Submit(SDL_Renderer* r, bool force);
  // Says a texture was made, changed or is about to be freed.
  static void TextureChanged(SDL_Texture* tex);
  // Says the pixels of a texture were rewritten in place (it keeps its size and lives on): what
  // was made from it is remade in the textures it has.
  static void TexturePixelsChanged(SDL_Texture* tex);
  // Forgets the recorded and the last sent frame, and the counts (tests).
  static void Reset();
  // Frames Submit drew and frames it skipped since the start or the last Reset (tests, benchmarks).
  static long long drawnFrames();
  static long long skippedFrames();
  // Clears Submit left out since the start or the last Reset: a clear followed by a copy of an
  // opaque texture (no alpha, or alpha 255 everywhere) at full alpha over the whole output.
  static long long clearsSkipped();
  // Textures made since the start or the last Reset to keep scaled copies at the size they are
  // drawn (most are reused for the next sizes).
  static long long presampledMade();

  // One call of the last frame Submit was given, with the state it drew with (a benchmark's
  // bare SDL loop replays them).
  enum class CallKind { Clear, Fill, FillF, Copy, CopyEx, Geometry };
  struct Call {
    CallKind kind = CallKind::Clear;
    SDL_Texture* tex = nullptr;
    SDL_Color colour{};  // draw colour, or the texture's colour and alpha modulation
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool hasSrc = false, hasDst = false, hasCenter = false;  // false: null was passed
    SDL_Rect src{};    // Fill's rectangle too
    SDL_FRect dst{};   // FillF's rectangle too
    double angle = 0;  // degrees, clockwise
    SDL_FPoint center{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    const SDL_Vertex* vertices = nullptr;  // valid until the next Submit
    int vertexCount = 0;
    const int* indices = nullptr;
    int indexCount = 0;
  };
  static int lastFrameCallCount();
  // Call i of the last frame (0 <= i < lastFrameCallCount()).
  static Call lastFrameCall(int i);
  // Of the drawn frames, those drawn in regions only.
  static long long partialFrames();
  // The regions (output pixels) the last Submit drew; empty when it drew the whole frame.
  static const std::vector<SDL_Rect>& regions();
};

}  // namespace engine
