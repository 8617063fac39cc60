// The house ads the desktop SDK shows in the window, over everything but toasts (sorting order
// 1000): one full-screen ad at a time (dark backdrop, a card with the game's logo and a cat, an
// "AD" badge, a call to action and a close button; a rewarded ad counts down first and hides its
// close button until the reward is earned) and the banner strip along the bottom edge.
// While a full-screen ad shows it takes every key and pointer press (Input::Consume), so nothing
// reaches the game below, and the app is paused as a phone pauses it under an ad's activity:
// focus lost and pause callbacks when it opens, resume and focus when it closes; game time stands
// still meanwhile (the SDK's events and the ad's countdown go on in real time). Close: the close button,
// Escape or the controller's back button; after a rewarded countdown any click or Enter closes.
// Escape during the countdown closes a rewarded ad without its reward. The banner swallows only
// the clicks that land on it. The ad objects drive this; the game never calls it.
//   HouseAdOverlay::Open({.rewarded = true, .countdownSeconds = 5, .onClose = [] { ... }});
#pragma once
#include <SDL_rect.h>

#include <functional>
#include <string>

struct SDL_Renderer;

namespace sdk::admediation {

struct HouseAdView {
  bool rewarded = false;
  double countdownSeconds = 0;          // rewarded: real seconds until the reward is earned
  std::function<void()> onClick;        // the call to action was tapped
  std::function<void()> onRewardEarned; // the countdown ran out (once)
  std::function<void()> onClose;        // the ad left the screen (earned or not)
};

class HouseAdOverlay {
 public:
  // Registers the draw layer (Mediation::Install calls it).
  static void Install();
  // Puts a full-screen ad on screen and pauses the app (unless it is paused already); false when
  // one is already showing.
  static bool Open(HouseAdView view);
  static bool IsShowing();
  static bool IsShowingRewarded();
  // Seconds left of the rewarded countdown (0 when none runs).
  static double CountdownLeft();
  // True when the showing ad can be closed by a click on its close button.
  static bool Closable();
  // Takes the showing ad off screen now and resumes the app if the ad paused it (then its onClose runs).
  static void Close();

  // The banner strip: shown for `owner` until HideBanner(owner); clicks on it call onClick.
  static void ShowBanner(const void* owner, std::function<void()> onClick);
  static void HideBanner(const void* owner);
  // True while a banner strip shows (the one of `owner` when given).
  static bool BannerShowing(const void* owner = nullptr);

  // Per frame, at its start: advances the countdown by the real frame time, then reads and
  // swallows the input (the SDK's frame hook calls it).
  static void Update();
  // Advances the countdown by `realSeconds`.
  static void Advance(double realSeconds);
  // Reads this frame's input for the showing ad or the banner, then swallows it.
  static void HandleInput();
  // Draws the banner and the showing ad (the screen layer's callback).
  static void Draw(SDL_Renderer* renderer);

  // Layout in output pixels (top-left origin) for an output of w x h: the card, the close
  // button, the call-to-action button and the banner strip.
  static SDL_FRect CardRect(int w, int h);
  static SDL_FRect CloseButtonRect(int w, int h);
  static SDL_FRect ActionButtonRect(int w, int h);
  static SDL_FRect BannerRect(int w, int h);

  // Drops the showing ad without callbacks and the banner (tests).
  static void ResetForTests();
};

}  // namespace sdk::admediation
