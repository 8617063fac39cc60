// The splash scene in process: the age label and its bounds, the panels, the links, the
// analytics switch, and Agree leading to scene 1 behind the fade. The ads facade is not created
// here (the end-to-end runs see the splash hand it the age).
#include "game/screens/splash.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/scenes/splash_scene.h"
#include "game/transitionkit/transition_kit.h"
#include "game/uianimator/view_kit_fixture.h"
#include "sdk/analytics/analytics.h"

namespace game {
namespace {

using engine::GameObject;
using engine::PreferenceStore;
using vesk::games::transitionkit::TransitionKit;
using vesk::games::uianimator::runtime::UIView;
using vesk::games::uianimator::runtime::VisibilityState;

class SplashTest : public vesk::games::uianimator::runtime::ViewKitTest {
 protected:
  void SetUp() override {
    ViewKitTest::SetUp();
    engine::Renderer::Install();  // the app installs it before any scene
    engine::Loop::Configure({.headless = true});  // links are logged, never opened
    ASSERT_TRUE(engine::DataDir::Set(dataDir_.path()));
    engine::SceneManager::Register(0, "splash", BuildSplashScene);
    engine::SceneManager::Register(1, "menu", [] { GameObject::Create("Menu", static_cast<GameObject*>(nullptr)); });
    TransitionKit::AutoInit();
  }

  Splash* Load() {
    engine::SceneManager::LoadSceneAsync(0);
    engine::SceneManager::ProcessPendingLoad();
    Frames(2);
    return GameObject::Find("SplashCanvas")->GetComponent<Splash>();
  }
  static std::string Label(Splash* s) { return s->label_age->text; }

  TempDir dataDir_{"splash"};
};

TEST_F(SplashTest, TheLabelShowsTheStoredAgeHeldWithinItsBoundsAndEachPressStoresIt) {
  struct Case {
    std::optional<int> stored;
    int shown;
    int press;
    int after;
  };
  const Case cases[] = {
      {std::nullopt, 16, -1, 15},  // a fresh install
      {16, 16, +1, 17},
      {7, 7, -1, 7},               // the lower bound holds
      {100, 100, +1, 100},         // the upper bound holds
      {3, 7, +1, 8},               // an edited or old store: held when read
      {250, 100, -1, 99},
      {-40, 7, -1, 7},
  };
  for (const Case& c : cases) {
    PreferenceStore::DeleteAll();
    if (c.stored) PreferenceStore::SetInt(Splash::kAgeKey, *c.stored);
    Splash* splash = Load();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(Label(splash), "Age: " + std::to_string(c.shown)) << "stored " << c.stored.value_or(-1);
    EXPECT_EQ(splash->Age(), c.shown);
    (c.press < 0 ? splash->btn_age_decrement : splash->btn_age_increment)->Press();
    EXPECT_EQ(Label(splash), "Age: " + std::to_string(c.after)) << "stored " << c.stored.value_or(-1);
    EXPECT_EQ(PreferenceStore::GetInt(Splash::kAgeKey, -1), c.after) << "stored at once";
  }
}

TEST_F(SplashTest, ThePrivacyPanelShowsAtOnceWithAgreeSelectedAndTheLinksAreLogged) {
  engine::LogCapture log;
  Splash* splash = Load();
  EXPECT_EQ(splash->Privacy_View->VisibilityState, VisibilityState::Visible);
  EXPECT_EQ(splash->Logo_View->VisibilityState, VisibilityState::NotVisible);
  EXPECT_FALSE(splash->Logo_View->gameObject().activeSelf());
  Frames(2);
  EXPECT_EQ(Selected(), &splash->btn_Agree->gameObject()) << "Enter agrees at once";
  EXPECT_EQ(vesk::games::uianimator::runtime::UISelectReticle::Instance()->transform().parent(),
            &splash->btn_Agree->transform());

  splash->btn_Privacy->Press();
  GameObject::Find("TermsOfService")->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(log.Contains("Headless run: not opening " + Splash::PrivacyPolicyUrl()));
  EXPECT_TRUE(log.Contains("Headless run: not opening " + Splash::TermsOfServiceUrl()));
  EXPECT_TRUE(sdk::analytics::Analytics::collectionEnabled()) << "the dependency check switched collection on";
}

TEST_F(SplashTest, AgreeSwapsThePanelsAndFadesToTheMenuAfterTheLogo) {
  Splash* splash = Load();
  splash->btn_Agree->Press();
  Seconds(0.7);
  EXPECT_EQ(splash->Privacy_View->VisibilityState, VisibilityState::NotVisible);
  EXPECT_EQ(splash->Logo_View->VisibilityState, VisibilityState::Visible);
  Seconds(0.5);  // 1.2 s: the logo still shows
  EXPECT_FALSE(TransitionKit::Get->IsWorking());
  Seconds(0.1);
  EXPECT_TRUE(TransitionKit::Get->IsWorking()) << "the fade starts 1.25 s after Agree";
  Seconds(1.5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
}

}  // namespace
}  // namespace game
