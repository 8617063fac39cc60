// Toasts drawn in the game window: a rounded dark pill near the bottom with the message in
// white, shown one at a time in the order they were made, as Android queues them. A long toast
// stays 3.5 s and a short one 2 s of real time, fading in and out. Drawn at sorting order 2000,
// above every canvas and overlay.
//   ToastOverlay::Enqueue("Not enough fish coins", /*longDuration=*/false);
#pragma once
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace sdk::android {

class ToastOverlay {
 public:
  // Registers the draw layer and the per-frame clock (Install calls it).
  static void Install();
  // Queues a toast and logs it as one line ("Toast (short, 21 characters): Not enough fish coins");
  // it shows once every earlier one is gone. With five waiting or showing it is dropped, as on
  // Android, with the warning "Toast not shown, 5 toasts are already queued (short, ...): text".
  static void Enqueue(std::string text, bool longDuration);
  // Advances the showing toast by `realSeconds`.
  static void Advance(double realSeconds);
  // Draws the showing toast (the screen layer's callback).
  static void Draw(SDL_Renderer* renderer);

  // The text on screen now, if any.
  static std::optional<std::string> Showing();
  // Opacity of the showing toast, 0..1 (0 when none).
  static float ShowingAlpha();
  // Toasts waiting behind the showing one.
  static int Waiting();
  // The texts enqueued since start-up or Clear, in order: the last kHistoryKept of them (older
  // ones are forgotten, so a long session does not grow it).
  static const std::vector<std::string>& History();
  static constexpr size_t kHistoryKept = 64;
  // Drops every toast and the history.
  static void Clear();
};

}  // namespace sdk::android
