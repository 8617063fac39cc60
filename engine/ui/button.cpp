/*
 * Clicks and submits both invoke onClick, but only while interactable; submit flashes first.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit() {
  if (!IsInteractable()) return;
  FlashPressed();
  onClick.Invoke();
}

void Button::OnPointerClick() { Press(); }

}  // namespace engine
