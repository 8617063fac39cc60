/*
 * Flips through sprites by accumulating frame time; OnUpdate does nothing until Play has set
 * isPlaying.
 */
#include "game/gameplay/simple_sprite_player.h"

#include "engine/core/time.h"

namespace game {

void SimpleSpritePlayer::Play() {
  if (frames.empty()) return;
  isPlaying = true;
  currentFrame = 0;
  timer = 0;
  Show(0);
}

void SimpleSpritePlayer::OnUpdate() {
  if (!isPlaying) return;
  timer += engine::Time::deltaTime;
  if (timer >= frameDuration) {
    // Subtracting instead of zeroing keeps the remainder: 0.13 s against 0.1 s carries 0.03 s into
    // the next frame.
    timer -= frameDuration;
    ++currentFrame;
  }
  if (currentFrame >= static_cast<int>(frames.size())) {
    if (!loop) {
      isPlaying = false;
      if (spriteRenderer) spriteRenderer->sprite = nullptr;
      return;
    }
    currentFrame = 0;
  }
  Show(currentFrame);
}

void SimpleSpritePlayer::Show(int frame) {
  if (spriteRenderer) spriteRenderer->sprite = frames[static_cast<size_t>(frame)];
}

}  // namespace game
