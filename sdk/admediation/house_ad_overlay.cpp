/*
 * Draws the house ads with SDL and turns the player's input on them into callbacks. One static
 * State holds at most one full-screen ad and one banner. Open and ShowBanner fill it, Update
 * advances the countdown and then reads input, and Draw paints from the same state without
 * changing it. Drawing and hit testing share the rectangle functions, so a layout change reaches
 * both. Close ends a full-screen ad and undoes the pause that Open may have caused. Install
 * registers the drawing, so nothing appears before it has run.
 */
#include "sdk/admediation/house_ad_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/input/input.h"
#include "engine/render/shapes.h"
#include "engine/render/screen_layers.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture.h"

namespace sdk::admediation {
namespace {

// ---- tuning ----
constexpr int kSortingOrder = 1000;  // above canvases (0..99) and transitions (100), below toasts (2000)
// Layout at the 1080x1920 reference resolution, scaled with the output.
constexpr float kRefWidth = 1080.0f, kRefHeight = 1920.0f;
constexpr float kCardW = 900, kCardH = 1340, kCardRadius = 48;
constexpr float kBadgeW = 120, kBadgeH = 68, kBadgeMargin = 40;
constexpr float kCloseSize = 96, kCloseMargin = 28;
constexpr float kLogoBoxW = 660, kLogoBoxH = 300, kLogoTop = 140;
constexpr float kCatSize = 400, kCatTop = 450;
constexpr float kHeadlineTop = 900, kHeadlinePx = 54;
constexpr float kActionW = 600, kActionH = 140, kActionTop = 1040, kActionPx = 56;
constexpr float kCountdownPx = 40, kCountdownW = 300, kProgressH = 18, kProgressMargin = 60;
constexpr float kBannerH = 150, kBannerPx = 40;
constexpr SDL_Color kBackdrop{6, 6, 16, 215};
constexpr SDL_Color kCardTop{58, 52, 120, 255}, kCardBottom{24, 20, 56, 255};
constexpr SDL_Color kBadge{255, 204, 0, 255}, kBadgeText{20, 20, 20, 255};
constexpr SDL_Color kAction{64, 196, 96, 255}, kActionDark{36, 140, 64, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255}, kDim{190, 190, 215, 255};
constexpr SDL_Color kCloseBg{0, 0, 0, 150};
constexpr SDL_Color kProgressBg{255, 255, 255, 50}, kProgressFg{255, 204, 0, 255};
constexpr SDL_Color kBannerTop{40, 36, 86, 255}, kBannerBottom{18, 16, 40, 255};
constexpr const char* kLogoAsset = "ui/logo.png";
constexpr const char* kCloseAsset = "ui/icon_close.png";
constexpr const char* kInterstitialCat = "sprites/cat_ginger.png";
constexpr const char* kRewardedCat = "sprites/cat_luna.png";

// Lives from Open to Close. rewardSent is both the once-only guard for the reward and what makes a
// rewarded ad closable.
struct Showing {
  HouseAdView view;
  double elapsed = 0;
  bool rewardSent = false;
};

struct State {
  bool installed = false;
  std::optional<Showing> showing;
  bool pausedApp = false;  // the showing ad paused the app (and resumes it when it closes)
  // Compared by address only and never dereferenced; null means no banner is up.
  const void* bannerOwner = nullptr;
  std::function<void()> bannerClick;
};

State& S() {
  static State s;
  return s;
}

// Takes the tighter of the two ratios so the portrait card fits either way: 1920x1080 gives
// min(1.78, 0.5625) = 0.5625, and the card becomes about 506 by 754 pixels.
float Scale(int w, int h) { return std::min(w / kRefWidth, h / kRefHeight); }

// The texture of `text` in white (tinted when drawn); null without a font.
engine::TextCache::Handle Text(SDL_Renderer* r, const std::string& text, int px, bool bold) {
  return engine::TextCache::Get(r, {.text = text, .pixelSize = px, .font = bold ? engine::kBoldFont : engine::kDefaultFont});
}

// Draws `text` centred on (cx, cy), rendered smaller when it is wider than maxWidth pixels.
void DrawText(SDL_Renderer* r, const std::string& text, float px, bool bold, SDL_Color c, float cx, float cy,
              float maxWidth = 0) {
  auto t = Text(r, text, std::max(8, static_cast<int>(std::lround(px))), bold);
  // The second render scales the size by the overshoot and rounds down: 54 px text 1000 wide with
  // 820 allowed becomes 44 px. The size stops at 8 px.
  if (t && maxWidth > 0 && t->width > maxWidth)
    t = Text(r, text, std::max(8, static_cast<int>(px * maxWidth / t->width)), bold);
  if (!t) return;
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  SDL_FRect dst{std::round(cx - t->width / 2.0f), std::round(cy - t->height / 2.0f), static_cast<float>(t->width),
                static_cast<float>(t->height)};
  engine::DrawList::Copy(r, t->texture, nullptr, &dst);
  // The texture comes from a cache, so the tint is put back to white after the copy; otherwise the
  // next user of the same text would inherit the colour.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, 255);
}

// Draws an asset texture fitted into `box` (aspect kept, centred); the white texture, tinted
// pale, when the file is missing.
void DrawImage(SDL_Renderer* r, const char* asset, SDL_FRect box) {
  auto tex = engine::Texture::Load(asset);
  if (!tex) tex = engine::Texture::White();
  SDL_Texture* t = tex ? tex->sdl() : nullptr;
  if (!t || tex->width() <= 0 || tex->height() <= 0) return;
  float k = std::min(box.w / tex->width(), box.h / tex->height());
  SDL_FRect dst{box.x + (box.w - tex->width() * k) / 2, box.y + (box.h - tex->height() * k) / 2, tex->width() * k,
                tex->height() * k};
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  engine::DrawList::Copy(r, t, nullptr, &dst);
}

bool Inside(SDL_FRect rc, float x, float y) { return x >= rc.x && x < rc.x + rc.w && y >= rc.y && y < rc.y + rc.h; }

void DrawBadge(SDL_Renderer* r, float x, float y, float k) {
  SDL_FRect badge{x, y, kBadgeW * k, kBadgeH * k};
  engine::FillRoundedRect(r, badge, 14 * k, kBadge, kBadge);
  DrawText(r, "AD", 44 * k, true, kBadgeText, badge.x + badge.w / 2, badge.y + badge.h / 2);
}

void DrawBanner(SDL_Renderer* r, int w, int h) {
  const float k = Scale(w, h);
  SDL_FRect strip = HouseAdOverlay::BannerRect(w, h);
  engine::FillRoundedRect(r, strip, 0, kBannerTop, kBannerBottom);
  DrawBadge(r, strip.x + 24 * k, strip.y + (strip.h - kBadgeH * k) / 2, k);
  DrawImage(r, kLogoAsset, {strip.x + 170 * k, strip.y + 12 * k, 260 * k, strip.h - 24 * k});
  DrawText(r, "New cat skins in the shop!", kBannerPx * k, false, kWhite, strip.x + strip.w * 0.7f,
           strip.y + strip.h / 2, strip.w * 0.56f);
}

void DrawFullScreen(SDL_Renderer* r, const Showing& ad, int w, int h) {
  const float k = Scale(w, h);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
  engine::DrawList::FillRect(r, nullptr);
  SDL_FRect card = HouseAdOverlay::CardRect(w, h);
  engine::FillRoundedRect(r, card, kCardRadius * k, kCardTop, kCardBottom);
  DrawBadge(r, card.x + kBadgeMargin * k, card.y + kBadgeMargin * k, k);

  const bool rewarded = ad.view.rewarded;
  const double left = std::max(0.0, ad.view.countdownSeconds - ad.elapsed);
  // Close button and countdown take the same corner, and Closable, which HandleInput also asks,
  // picks the one to draw.
  if (HouseAdOverlay::Closable()) {
    SDL_FRect close = HouseAdOverlay::CloseButtonRect(w, h);
    engine::FillRoundedRect(r, close, close.w / 2, kCloseBg, kCloseBg);
    if (engine::Texture::Load(kCloseAsset)) {
      DrawImage(r, kCloseAsset, {close.x + close.w * 0.2f, close.y + close.h * 0.2f, close.w * 0.6f, close.h * 0.6f});
    } else {
      DrawText(r, "X", 52 * k, true, kWhite, close.x + close.w / 2, close.y + close.h / 2);
    }
  } else {
    // Rounds up so 4.2 seconds left reads 5; the small subtraction keeps a value such as 3.0000001
    // from reading 4.
    std::string text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left - 1e-6)));
    SDL_FRect pill{card.x + card.w - (kBadgeMargin + kCountdownW) * k, card.y + kBadgeMargin * k, kCountdownW * k,
                   kBadgeH * k};
    engine::FillRoundedRect(r, pill, pill.h / 2, kCloseBg, kCloseBg);
    DrawText(r, text, kCountdownPx * k, true, kWhite, pill.x + pill.w / 2, pill.y + pill.h / 2, pill.w - 24 * k);
  }

  DrawImage(r, kLogoAsset,
            {card.x + (card.w - kLogoBoxW * k) / 2, card.y + kLogoTop * k, kLogoBoxW * k, kLogoBoxH * k});
  DrawImage(r, rewarded ? kRewardedCat : kInterstitialCat,
            {card.x + (card.w - kCatSize * k) / 2, card.y + kCatTop * k, kCatSize * k, kCatSize * k});
  std::string headline = !rewarded ? "Orbit from planet to planet!"
                         : ad.rewardSent ? "Reward earned! Tap to close"
                                         : "Watch to the end for your reward";
  DrawText(r, headline, kHeadlinePx * k, true, kWhite, card.x + card.w / 2, card.y + kHeadlineTop * k,
           card.w - 2 * kBadgeMargin * k);

  SDL_FRect action = HouseAdOverlay::ActionButtonRect(w, h);
  engine::FillRoundedRect(r, action, action.h / 2, kAction, kActionDark);
  DrawText(r, "PLAY NOW", kActionPx * k, true, kWhite, action.x + action.w / 2, action.y + action.h / 2);

  if (rewarded) {
    SDL_FRect bar{card.x + kProgressMargin * k, card.y + card.h - kProgressMargin * k - kProgressH * k,
                  card.w - 2 * kProgressMargin * k, kProgressH * k};
    engine::FillRoundedRect(r, bar, bar.h / 2, kProgressBg, kProgressBg);
    double done = ad.view.countdownSeconds > 0 ? std::clamp(ad.elapsed / ad.view.countdownSeconds, 0.0, 1.0) : 1.0;
    if (done > 0) {
      SDL_FRect fill = bar;
      // Never narrower than the bar is high, so the rounded ends keep their shape when progress
      // has just begun.
      fill.w = std::max(bar.h, static_cast<float>(bar.w * done));
      engine::FillRoundedRect(r, fill, bar.h / 2, kProgressFg, kProgressFg);
    }
  } else {
    DrawText(r, "Sponsored by Vesk Games", 36 * k, false, kDim, card.x + card.w / 2,
             card.y + card.h - kProgressMargin * k - 10 * k);
  }
}

void OutputSize(int& w, int& h) {
  w = engine::Window::width();
  h = engine::Window::height();
}

}  // namespace

// Later calls return early, since a second registration would paint everything twice. The loop
// hook answers true while a full-screen ad is up, because Open pauses the loop and the ad must
// still be drawn.
void HouseAdOverlay::Install() {
  auto& s = S();
  if (s.installed) return;
  s.installed = true;
  engine::ScreenLayers::Add(kSortingOrder, [](SDL_Renderer* r) { Draw(r); });
  engine::Loop::hooks().drawWhilePaused.push_back([] { return IsShowing(); });
}

// Refuses a second ad and leaves the first untouched; on refusal the view is dropped without a
// call to onClose.
bool HouseAdOverlay::Open(HouseAdView view) {
  auto& s = S();
  if (s.showing) return false;
  s.showing = Showing{std::move(view), 0, false};
  // On a phone the ad is an activity of its own: the game loses focus and is paused below it.
  s.pausedApp = !engine::Application::isPaused;
  // When the app was paused already, pausedApp stays false, so Close will leave that pause in
  // place.
  if (s.pausedApp) {
    engine::Debug::Log("[AdMediation] the app is paused while the ad shows.");
    engine::ObjectRegistry::BroadcastFocus(false);
    engine::Loop::SetPaused(true);
  }
  return true;
}

bool HouseAdOverlay::IsShowing() { return S().showing.has_value(); }
bool HouseAdOverlay::IsShowingRewarded() { return S().showing && S().showing->view.rewarded; }

double HouseAdOverlay::CountdownLeft() {
  auto& s = S();
  if (!s.showing || !s.showing->view.rewarded) return 0;
  return std::max(0.0, s.showing->view.countdownSeconds - s.showing->elapsed);
}

// A rewarded ad becomes closable through rewardSent rather than the clock, so the close button
// cannot appear before the reward has been handed out.
bool HouseAdOverlay::Closable() {
  auto& s = S();
  return s.showing && (!s.showing->view.rewarded || s.showing->rewardSent);
}

// Order matters: the callback is moved out and the state emptied before it runs, so it already
// sees IsShowing false and could open another ad. The pause is undone in between, in the reverse
// order of Open, so focus listeners hear of it once the loop is unpaused. Without an ad on screen
// the call does nothing.
void HouseAdOverlay::Close() {
  auto& s = S();
  if (!s.showing) return;
  auto onClose = std::move(s.showing->view.onClose);
  s.showing.reset();
  if (s.pausedApp) {
    s.pausedApp = false;
    engine::Debug::Log("[AdMediation] the ad closed: the app resumes.");
    engine::Loop::SetPaused(false);
    engine::ObjectRegistry::BroadcastFocus(true);
  }
  if (onClose) onClose();
}

// The strip has one owner; a newer banner takes it over and the earlier one receives no clicks
// from then on.
void HouseAdOverlay::ShowBanner(const void* owner, std::function<void()> onClick) {
  S().bannerOwner = owner;
  S().bannerClick = std::move(onClick);
}

// A banner that no longer owns the strip must not remove its successor's, as when an older
// BannerAd is destroyed after a newer one was shown.
void HouseAdOverlay::HideBanner(const void* owner) {
  auto& s = S();
  if (s.bannerOwner != owner) return;
  s.bannerOwner = nullptr;
  s.bannerClick = nullptr;
}

bool HouseAdOverlay::BannerShowing(const void* owner) {
  return S().bannerOwner != nullptr && (!owner || S().bannerOwner == owner);
}

// Time goes first, so a click in the frame that ends the countdown already finds the ad closable.
void HouseAdOverlay::Update() {
  Advance(engine::Time::unscaledDeltaTime);
  HandleInput();
}

void HouseAdOverlay::Advance(double realSeconds) {
  auto& s = S();
  if (!s.showing) return;
  s.showing->elapsed += std::max(0.0, realSeconds);
  // The tolerance covers rounding in summed frame times: 4.9999995 of 5 seconds counts as
  // finished.
  if (s.showing->view.rewarded && !s.showing->rewardSent &&
      s.showing->elapsed + 1e-6 >= s.showing->view.countdownSeconds) {
    s.showing->rewardSent = true;
    if (s.showing->view.onRewardEarned) s.showing->view.onRewardEarned();
  }
}

void HouseAdOverlay::HandleInput() {
  using engine::Input;
  auto& s = S();
  int w = 0, h = 0;
  OutputSize(w, h);
  engine::Vector2 p = Input::mousePosition();
  // Input counts y from the bottom: with h at 1920 a pointer at 100 becomes 1820, inside a banner
  // that covers 1770 to 1920.
  const float x = p.x, y = h - p.y;  // to top-left origin
  const bool click = Input::GetMouseButtonDown(0);
  if (s.showing) {
    const bool back = Input::GetCancelDown();
    const bool submit = Input::GetSubmitDown();
    // Before the reward only Back ends the ad, without onRewardEarned; Submit is ignored, and a
    // click counts only on the action button.
    if (!Closable()) {
      if (back) {
        engine::Debug::Log("[AdMediation] rewarded ad closed before the end: no reward.");
        Close();
      } else if (click && Inside(ActionButtonRect(w, h), x, y) && s.showing->view.onClick) {
        s.showing->view.onClick();
      }
    } else if (back || submit || (click && Inside(CloseButtonRect(w, h), x, y))) {
      Close();
    } else if (click && s.showing->view.rewarded) {
      Close();  // after the countdown any click closes
    } else if (click && Inside(ActionButtonRect(w, h), x, y) && s.showing->view.onClick) {
      s.showing->view.onClick();
    }
    // Consumed whether or not something was hit, so that input meant for the ad does not also act
    // on the game below.
    Input::Consume();
    return;
  }
  if (s.bannerOwner && click && Inside(BannerRect(w, h), x, y)) {
    // Calls a copy, so the callback may hide or replace the banner while it runs.
    if (auto onClick = s.bannerClick) onClick();
    Input::Consume();
  }
}

void HouseAdOverlay::Draw(SDL_Renderer* r) {
  auto& s = S();
  if (!r || (!s.showing && !s.bannerOwner)) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (s.bannerOwner) DrawBanner(r, w, h);
  if (s.showing) DrawFullScreen(r, *s.showing, w, h);
}

SDL_FRect HouseAdOverlay::CardRect(int w, int h) {
  const float k = Scale(w, h);
  return {(w - kCardW * k) / 2, (h - kCardH * k) / 2, kCardW * k, kCardH * k};
}

// At 1080x1920 the card starts at (90, 290), which puts the 96 wide button at x 90 + 900 - 124 =
// 866 and y 318.
SDL_FRect HouseAdOverlay::CloseButtonRect(int w, int h) {
  const float k = Scale(w, h);
  SDL_FRect card = CardRect(w, h);
  return {card.x + card.w - (kCloseMargin + kCloseSize) * k, card.y + kCloseMargin * k, kCloseSize * k, kCloseSize * k};
}

SDL_FRect HouseAdOverlay::ActionButtonRect(int w, int h) {
  const float k = Scale(w, h);
  SDL_FRect card = CardRect(w, h);
  return {card.x + (card.w - kActionW * k) / 2, card.y + kActionTop * k, kActionW * k, kActionH * k};
}

// Spans the full output width, but the height follows Scale: 1920x1080 gives a strip about 84
// pixels high starting near y 996.
SDL_FRect HouseAdOverlay::BannerRect(int w, int h) {
  const float k = Scale(w, h);
  return {0, h - kBannerH * k, static_cast<float>(w), kBannerH * k};
}

// Keeps installed, because the layer and the loop hook stay registered. It neither resumes a
// paused loop nor calls onClose, so a test that opened an ad has to undo the pause itself.
void HouseAdOverlay::ResetForTests() {
  auto& s = S();
  s.showing.reset();
  s.pausedApp = false;
  s.bannerOwner = nullptr;
  s.bannerClick = nullptr;
}

}  // namespace sdk::admediation
