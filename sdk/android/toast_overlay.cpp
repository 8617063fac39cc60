/*
 * Keeps a queue of messages and paints the front one as a fading pill over the game. Enqueue logs
 * a message, then drops it or adds it to the shared state. The frame hook set by Install ages the
 * showing toast through Advance, which brings in the next one when its time is up, and the screen
 * layer calls Draw, which takes its opacity from ShowingAlpha. The state has no lock, so calls
 * belong on one thread.
 */
#include "sdk/android/toast_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/render/draw_list.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/render/shapes.h"
#include "engine/render/screen_layers.h"
#include "engine/render/text_cache.h"

namespace sdk::android {
namespace {

// ---- tuning ----
constexpr double kLongSeconds = 3.5;      // LENGTH_LONG, real seconds on screen (fades included)
constexpr double kShortSeconds = 2.0;     // LENGTH_SHORT
// Both fades must fit in the shorter duration: a short toast is fully opaque from 0.2 s to 2.0 -
// 0.4 = 1.6 s.
constexpr double kFadeInSeconds = 0.2;
constexpr double kFadeOutSeconds = 0.4;
constexpr int kMaxQueued = 5;             // toasts per app, the showing one included, as Android caps them
constexpr int kSortingOrder = 2000;       // above canvases (0..99), transitions (100) and ads (1000)
constexpr size_t kMaxTextBytes = 300;     // longer messages are cut (a toast is a line or two)
// Layout at the 1080x1920 reference resolution; scaled with the window.
constexpr float kRefWidth = 1080.0f, kRefHeight = 1920.0f;
constexpr float kFontPx = 40.0f;
constexpr float kPadX = 48.0f, kPadY = 26.0f;
constexpr float kBottomMargin = 230.0f;   // from the bottom edge to the pill's bottom
constexpr float kMaxTextWidth = 860.0f;
constexpr SDL_Color kPillColour{38, 38, 38, 235};
constexpr SDL_Color kTextColour{255, 255, 255, 255};

struct Toast {
  std::string text;
  bool longDuration = false;
  double elapsed = 0;
  double duration() const { return longDuration ? kLongSeconds : kShortSeconds; }
};

// Between public calls `waiting` is empty whenever `showing` is, because Enqueue and Advance both
// refill a free slot.
struct State {
  bool installed = false;
  std::optional<Toast> showing;
  std::deque<Toast> waiting;
  std::vector<std::string> history;
};

State& S() {
  static State s;
  return s;
}

// Cuts at a character boundary at most kMaxTextBytes long.
std::string Clip(std::string text) {
  if (text.size() <= kMaxTextBytes) return text;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut backs up to a lead byte:
  // with a three-byte character at 299..301 it lands on 299, and the ellipsis makes the result 302
  // bytes.
  size_t cut = kMaxTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "\xE2\x80\xA6";  // ellipsis
}

void StartNextIfIdle() {
  auto& s = S();
  if (s.showing || s.waiting.empty()) return;
  s.showing = std::move(s.waiting.front());
  s.waiting.pop_front();
}

}  // namespace

void ToastOverlay::Install() {
  auto& s = S();
  // Registering twice would age the toast twice a frame.
  if (s.installed) return;
  s.installed = true;
  engine::ScreenLayers::Add(kSortingOrder, [](SDL_Renderer* r) { Draw(r); });
  engine::Loop::hooks().beginFrame.push_back([] { Advance(engine::Time::unscaledDeltaTime); });
}

void ToastOverlay::Enqueue(std::string text, bool longDuration) {
  auto& s = S();
  // Headless runs and logs see every toast: its text and its length in characters, also when
  // the queue is full and it is dropped.
  const auto chars = std::count_if(text.begin(), text.end(),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  const std::string what =
      "(" + std::string(longDuration ? "long" : "short") + ", " + std::to_string(chars) + " characters): " + text;
  int count = static_cast<int>(s.waiting.size()) + (s.showing ? 1 : 0);
  if (count >= kMaxQueued) {
    engine::Debug::LogWarning("Toast not shown, " + std::to_string(kMaxQueued) + " toasts are already queued " + what);
    return;
  }
  engine::Debug::Log("Toast " + what);
  if (s.history.size() >= ToastOverlay::kHistoryKept) s.history.erase(s.history.begin());
  // History keeps the full text while the queue gets the clipped one, so this copy must come
  // before the move below.
  s.history.push_back(text);
  s.waiting.push_back(Toast{Clip(std::move(text)), longDuration, 0});
  StartNextIfIdle();
}

void ToastOverlay::Advance(double realSeconds) {
  auto& s = S();
  StartNextIfIdle();
  if (!s.showing) return;
  s.showing->elapsed += std::max(0.0, realSeconds);
  // Time left over from a long step is discarded: a 10 s step ends one short toast, and the next
  // starts at 0.
  if (s.showing->elapsed >= s.showing->duration()) {
    s.showing.reset();
    StartNextIfIdle();
  }
}

std::optional<std::string> ToastOverlay::Showing() {
  auto& s = S();
  if (!s.showing) return std::nullopt;
  return s.showing->text;
}

float ToastOverlay::ShowingAlpha() {
  auto& s = S();
  if (!s.showing) return 0.0f;
  double e = s.showing->elapsed;
  // The lowest of the two ramps and 1 wins: a short toast has 0.1 / 0.2 = 0.5 at 0.1 s and (2.0 -
  // 1.8) / 0.4 = 0.5 at 1.8 s. At 0 s it is 0, so Draw paints nothing yet.
  double a = std::min({1.0, e / kFadeInSeconds, (s.showing->duration() - e) / kFadeOutSeconds});
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

int ToastOverlay::Waiting() { return static_cast<int>(S().waiting.size()); }

const std::vector<std::string>& ToastOverlay::History() { return S().history; }

void ToastOverlay::Clear() {
  // `installed` stays set, since the layer and the hook remain registered.
  auto& s = S();
  s.showing.reset();
  s.waiting.clear();
  s.history.clear();
}

void ToastOverlay::Draw(SDL_Renderer* r) {
  auto& s = S();
  if (!r || !s.showing) return;
  float alpha = ShowingAlpha();
  if (alpha <= 0.0f) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
  const float scale = std::min(w / kRefWidth, h / kRefHeight);
  const int px = std::max(10, static_cast<int>(std::lround(kFontPx * scale)));
  auto text = engine::TextCache::Get(r, {.text = s.showing->text,
                                         .pixelSize = px,
                                         .wrapWidth = static_cast<int>(kMaxTextWidth * scale),
                                         .colour = kTextColour});
  const float tw = text ? static_cast<float>(text->width) : 0.0f;
  const float th = text ? static_cast<float>(text->height) : static_cast<float>(px);
  SDL_FRect pill{0, 0, tw + 2 * kPadX * scale, th + 2 * kPadY * scale};
  pill.x = (w - pill.w) / 2;
  pill.y = h - kBottomMargin * scale - pill.h;
  SDL_Color bg = kPillColour;
  bg.a = static_cast<Uint8>(std::lround(bg.a * alpha));
  // The radius comes from the height of a one-line pill, so wrapped text keeps the same corners:
  // at scale 0.5, 20 + 2 * 26 * 0.5 = 46 gives 23.
  const float oneLine = px + 2 * kPadY * scale;
  engine::FillRoundedRect(r, pill, oneLine / 2, bg);
  if (text) {
    SDL_SetTextureAlphaMod(text->texture, static_cast<Uint8>(std::lround(255 * alpha)));
    SDL_FRect dst{std::round(pill.x + kPadX * scale), std::round(pill.y + kPadY * scale), tw, th};
    engine::DrawList::Copy(r, text->texture, nullptr, &dst);
    // The alpha mod is stored on the texture, so a faded value would carry over to the next draw
    // of it.
    SDL_SetTextureAlphaMod(text->texture, 255);
  }
}

}  // namespace sdk::android
