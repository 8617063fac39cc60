// Autoplay: an automatic player for soaks, benchmarks and end-to-end runs (--autoplay). It plays
// like a person, through the same input a person uses: it presses Space or taps the screen a
// short, varied time after the aim guide shows a target, sometimes waits too long on a planet,
// fires blind or at an obstacle, and on the screens moves the selection with the arrow keys and presses Enter: it
// pays for a continue when it can, sometimes asks for the ad or the gift, and replays. Its draws
// come from its own generator seeded by --seed, so a run repeats exactly. A full-screen ad it
// closes with Enter once the ad lets it, after a short look.
//   GameObject::Create("Autoplay")->AddComponent<Autoplay>();   // before the scene's other objects
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace game {

class GameController;
class GameUI;
class Player;

class Autoplay : public engine::Component {
 public:
  // Seeds the shared generator (once per process; it carries on across replays).
  static void Seed(uint32_t seed);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Press { None, Key, Tap };
  void ReleaseHeld();
  void Fire();
  void PlayStep(float dt);
  void ScreenStep(float dt);
  // An obstacle lies ahead along the hero's line of fire, within the guide's reach.
  bool ObstacleAhead() const;
  // Moves the selection towards `target` (one arrow per step) or presses Enter on it.
  // True on the step Enter goes down.
  bool PressButton(engine::Button* target);
  // Which screen is up: 0 none, 1 save-me, 2 high score, 3 game over, 4 gift.
  int CurrentPanel() const;

  engine::Handle<GameController> controller_;
  engine::Handle<Player> player_;
  engine::Handle<GameUI> ui_;
  Press held_ = Press::None;
  int heldKey_ = 0;       // a navigation key pressed last frame
  float waitLeft_ = -1;    // seconds until the planned shot; negative: none planned
  bool stubborn_ = false;  // this planet: never fire (waits for the explosion)
  bool blind_ = false;     // this planet: fire without looking
  bool reckless_ = false;  // this planet: an obstacle in the line looks like a target
  bool planned_ = false;   // a decision was taken for the current planet
  float screenDelay_ = 0;  // seconds before the next screen action
  int lastPanel_ = -1;
  int panelChoice_ = 0;    // what to do on the current panel
};

}  // namespace game
