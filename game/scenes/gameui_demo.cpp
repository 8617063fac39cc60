/*
 * Lets the in-game screens run without a session: one component serves both as the GameSession the
 * screens call back and as the key handler that opens panels. Start prepares the GameUI and fills
 * its labels from the fixed score and the save record; Update turns key presses into GameUI calls.
 */
#include "game/scenes/gameui_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/persistence/save_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_ui_builder.h"
#include "game/screens/game_session.h"
#include "game/screens/game_ui.h"

namespace game {
namespace {

using namespace engine;

constexpr int kDemoScore = 42;

// Stands in for the session controller: a fixed score, a continue that only shows the HUD again,
// and the keys that open each panel.
class GameUIDemo : public Component, public GameSession {
 public:
  GameUI* ui = nullptr;

  int GetScore() const override { return kDemoScore; }
  // Stops the UI's coroutines before the HUD returns, so a timed sequence started earlier does not
  // keep running behind it.
  void SavePlayer() override {
    Debug::Log("GameUI demo: continue");
    ui->StopAllCoroutines();
    ui->ShowHUD();
  }
  void on_save_me_analytics() override { Debug::Log("GameUI demo: offer_save_me"); }

  void Start() override {
    ui->OnStart();
    ui->SetScoreLabelValue(kDemoScore);
    SaveManager* saves = SaveManager::Instance.get();
    // With no save loaded, the coin and best-score labels stay as OnStart left them.
    if (saves && saves->CurrentSave) {
      ui->SetCoinsLabelValue(saves->CurrentSave->coins);
      ui->SetBestScoreLabelValue(saves->CurrentSave->highScore);
    }
  }

  void Update() override {
    if (Input::GetKeyDown(SDLK_1)) {
      ui->StopAllCoroutines();
      ui->ShowHUD();
    }
    if (Input::GetKeyDown(SDLK_2)) ui->show_save_me();
    if (Input::GetKeyDown(SDLK_3)) ui->ShowGameOverWithHighscore();
    if (Input::GetKeyDown(SDLK_4)) ui->ShowGameOver();
    if (Input::GetKeyDown(SDLK_5)) ui->OnClaimReward_GetRandomCoins();
    if (Input::GetKeyDown(SDLK_g)) ui->ShowGood();
    if (Input::GetKeyDown(SDLK_e)) ui->ShowExcellent();
  }
};

}  // namespace

void BuildGameUIDemo() {
  BuildGameCamera();

  auto* demo = GameObject::Create("GameUIDemo")->AddComponent<GameUIDemo>();
  // BuildGameUI needs its controller first, so the component exists briefly with a null ui; Start
  // and Update use ui unchecked and must run after this assignment.
  demo->ui = BuildGameUI(demo);
}

}  // namespace game
