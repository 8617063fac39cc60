// What the in-game screens need from the game scene's session controller: the run's score, the
// continue and the continue's analytics event. The controller (game/gameplay) implements it, so
// the screens never include gameplay code; GameUI holds one, set by the scene builder and valid
// until the scene unloads.
//   class GameController : public engine::Component, public game::GameSession { ... };
//   ui->controller = controller;                       // scene builder
//   kit->BeforeSceneLoad.AddListener([c = controller] { c->SavePlayer(); });
#pragma once

namespace game {

class GameSession {
 public:
  virtual ~GameSession();

  // The run's score: the highest whole-number height the hero has reached (never lowered).
  virtual int GetScore() const = 0;
  // The continue: puts the hero on a planet in the view play resumes in and resumes the run
  // (ending with GameUI::ShowHUD). Called while the screen is covered by an in-place fade.
  virtual void SavePlayer() = 0;
  // Sends the continue's analytics event "offer_save_me" (listener of the rewarded ads).
  virtual void on_save_me_analytics() = 0;
};

}  // namespace game
