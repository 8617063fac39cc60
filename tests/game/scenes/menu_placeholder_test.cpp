// Scene 1's placeholder: START GAME only when the build has a game scene, BACK TO SPLASH always.
#include "game/scenes/menu_placeholder.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/view_kit_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::SceneManager;

class MenuPlaceholderTest : public vesk::games::uianimator::runtime::ViewKitTest {
 protected:
  // Scene 2 is deliberately left unregistered for the test to add later. LoadSceneAsync only
  // queues the menu and ProcessPendingLoad performs the switch, so both scenes must be registered
  // before that.
  void SetUp() override {
    ViewKitTest::SetUp();
    SceneManager::Register(0, "splash", [] { GameObject::Create("Splash", static_cast<GameObject*>(nullptr)); });
    SceneManager::Register(1, "menu", BuildMenuPlaceholder);
    vesk::games::transitionkit::TransitionKit::AutoInit();
    SceneManager::LoadSceneAsync(1);
    SceneManager::ProcessPendingLoad();
    Frames(2);
  }
  static void Press(const char* name) { GameObject::Find(name)->GetComponent<engine::Button>()->Press(); }
};

TEST_F(MenuPlaceholderTest, StartGameWaitsForAGameSceneAndBackReturnsToTheSplash) {
  engine::LogCapture log;
  EXPECT_EQ(Selected(), GameObject::Find("StartGame"));
  Press("StartGame");
  // Leaves time for a transition to finish, so a wrongly started scene change would show in the
  // check below.
  Seconds(2.0);
  EXPECT_TRUE(log.Contains("Menu placeholder: there is no scene 2 in this build yet."));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);

  // The menu built earlier is still on screen, so the second press shows that the scene is looked
  // up when the button is pressed, not when the menu is built.
  SceneManager::Register(2, "game", [] { GameObject::Create("Game", static_cast<GameObject*>(nullptr)); });
  Press("StartGame");
  Seconds(2.0);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_NE(GameObject::Find("Game"), nullptr);

  // The game scene has replaced the menu, so it is loaded again to bring its back button into
  // being.
  SceneManager::LoadSceneAsync(1);
  Frames(3);
  Press("BackToSplash");
  Seconds(2.0);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

}  // namespace
}  // namespace game
