// SimpleSpritePlayer: a flip-book, showing `frames` one after another on a sprite renderer
// (the hero's jet flames). Its owner advances it by calling OnUpdate() from its own per-frame
// step; the engine does not.
//   flame->frames = {jet0, jet1, ...};  flame->spriteRenderer = sr;  flame->Play();
//   flame->OnUpdate();                  // once per frame, from the hero's step
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class SimpleSpritePlayer : public engine::Component {
 public:
  engine::Handle<engine::SpriteRenderer> spriteRenderer;   // where the frames are shown
  std::vector<std::shared_ptr<engine::Sprite>> frames;      // in order
  float frameDuration = 0.1f;                               // seconds per frame
  bool loop = true;                                         // start again after the last frame
  int currentFrame = 0;
  float timer = 0;                                          // seconds towards the next frame
  bool isPlaying = false;

  // Starts from the first frame; without frames it does nothing.
  void Play();
  // Stops advancing; the current sprite stays.
  void Stop() { isPlaying = false; }
  // Advances by the frame's (scaled) time, at most one frame per call.
  void OnUpdate();

 private:
  void Show(int frame);
};

}  // namespace game
