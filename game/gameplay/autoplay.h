// Autoplay: an automatic player for soaks, benchmarks and end-to-end runs (--autoplay). It plays
// like a person, through the same input a person uses: it presses Space or taps the screen a
// short, varied time after the aim guide shows a target, sometimes waits too long on a planet,
// fires blind or at an obstacle, and on the screens moves the selection with the arrow keys and presses Enter: it
// pays for a continue when it can, sometimes asks for the ad or the gift, and replays. Its draws
// come from its own generator seeded by --seed, so a run repeats exactly. A full-screen ad it
// closes with Enter once the ad lets it, after a short look.
// The soak player (--autoplay-soak) keeps each life short: after a few landings drawn from the
// seed it fires blind or waits for the planet to explode. It claims the gift whenever it is
// offered, and after some game overs takes MENU, where it opens the shop, buys skins while the
// coins allow, wears an owned one and presses PLAY, with the arrows and Enter like the rest.
// It also logs the process's memory in the frame it first sees a game over's panel, the same
// point of every run, so a soak compares like with like.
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
class MainMenu;
class Player;

class Autoplay : public engine::Component {
 public:
  // Seeds the shared generator (once per process; it carries on across replays).
  static void Seed(uint32_t seed);
  // Whether the soak habits are on (--autoplay-soak).
  static bool Soak();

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
  // The soak player's choice of where to go from the game-over panel.
  bool WantsMenu() const;
  // The main menu: the shop, then PLAY.
  void MenuStep(float dt);

  engine::Handle<GameController> controller_;
  engine::Handle<Player> player_;
  engine::Handle<GameUI> ui_;
  engine::Handle<MainMenu> menu_;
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
  // Arrow walks: the selection an arrow left, and whether to try the other axis next.
  engine::GameObject* walkedFrom_ = nullptr;
  bool otherAxis_ = false;
  // Soak: landings this life may have (negative: not drawn yet), counted from landingsBase_.
  int landingsLeft_ = -1;
  int landingsBase_ = 0;
  bool throwing_ = false;   // this life is being thrown away
  bool giftTaken_ = false;  // this game over's gift was asked for
  bool shopDone_ = false;   // this menu visit has been to the shop
  bool memoryLogged_ = false;  // this game over's memory sample was taken
};

}  // namespace game
