// The dev scene that puts the view kit, the reticle and the transition kit together.
#include "game/scenes/scenes.h"

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "engine/render/renderer.h"
#include "game/transitionkit/transition_kit.h"
#include "view_kit_fixture.h"

namespace vesk::games::uianimator::runtime {
namespace {

using engine::GameObject;
using transitionkit::TransitionKit;

// Builds on the panel fixture but never calls MakePanel, so the inherited view, panel and buttons
// stay unset. The test finds the loaded scene's objects by name instead.
class ViewKitDemoTest : public ViewKitTest {
 protected:
  // Scenes are registered before SceneIndex looks one up by name. ProcessPendingLoad carries out
  // the requested load here, so the test's first frame already runs in the demo scene.
  void SetUp() override {
    ViewKitTest::SetUp();
    engine::Renderer::Install();
    game::RegisterScenes();
    TransitionKit::AutoInit();
    engine::SceneManager::LoadSceneAsync(game::SceneIndex("viewkit-demo"));
    engine::SceneManager::ProcessPendingLoad();
  }
  // Coarse frames: the scene draws every frame, and only the outcome of each step matters here.
  static void Seconds(double seconds) { Frames(static_cast<int>(seconds / 0.05 + 0.999), 0.05); }
  // Gives null both when no object has the name and when the object has no Button. The test calls
  // Press on the result directly, so the names must match the scene's.
  static engine::Button* ButtonNamed(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
};

TEST_F(ViewKitDemoTest, PanelShowsWithTheReticleOnItsFirstButtonAndFadesRunTheirHooks) {
  Seconds(1.0);
  auto* view = GameObject::Find("Panel")->GetComponent<UIView>();
  ASSERT_EQ(view->VisibilityState, VisibilityState::Visible);
  GameObject* hide = GameObject::Find("HidePanel");
  EXPECT_EQ(Selected(), hide);
  EXPECT_EQ(UISelectReticle::Instance()->transform().parent(), &hide->transform());
  EXPECT_NE(GameObject::Find("EventSystem"), nullptr) << "made by the first selection";

  // Capture starts before the press, so the line logged during the fade is counted.
  engine::LogCapture log;
  ButtonNamed("FadeInPlace")->Press();
  Seconds(1.5);
  // The default of -1 tells a preference that was never written from a real count.
  EXPECT_EQ(engine::PreferenceStore::GetInt("viewkit_demo_covered_fades", -1), 1);
  EXPECT_EQ(log.Count("Viewkit demo: preference written while covered (1)"), 1);
  // A fade in place must leave the same scene active, unlike NextScene below.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, game::SceneIndex("viewkit-demo"));

  ButtonNamed("HidePanel")->Press();
  Seconds(1.0);
  EXPECT_EQ(view->VisibilityState, VisibilityState::NotVisible);
  GameObject* show = GameObject::Find("ShowPanel");
  EXPECT_EQ(Selected(), show);
  EXPECT_EQ(UISelectReticle::Instance()->transform().parent(), &show->transform());

  ButtonNamed("ShowPanel")->Press();
  Seconds(1.0);
  ASSERT_EQ(view->VisibilityState, VisibilityState::Visible);
  ButtonNamed("NextScene")->Press();
  Seconds(2.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, game::SceneIndex("viewkit-demo-2"));
  EXPECT_EQ(UISelectReticle::Instance()->transform().parent(), &GameObject::Find("Back")->transform());
}

}  // namespace
}  // namespace vesk::games::uianimator::runtime
