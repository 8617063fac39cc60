/*
 * Checks the one shared selection reticle: where Instance() gets it from, how a selection in the
 * event system parents it to the chosen button, how it pulses, and what becomes of it when it is
 * detached or its button is destroyed. The tests build a panel of buttons, change the selection
 * and then look at the reticle's parent, rectangle and active state. The last two cover components
 * on the buttons themselves, the scale punch and the selection list.
 */
#include "game/uianimator/ui_select_reticle.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/uianimator/button_extra.h"
#include "view_kit_fixture.h"

namespace vesk::games::uianimator::runtime {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class ReticleTest : public ViewKitTest {};

TEST_F(ReticleTest, SelectingAButtonStretchesTheReticleOverItAndTheNextSelectionMovesIt) {
  MakePanel();
  auto* es = engine::Ui::CreateEventSystem();
  Frames(1);
  LogCapture log;
  es->SetSelectedGameObject(&buttons[0]->gameObject());
  EXPECT_TRUE(log.Contains("Select Indicator Created From Resources ref"));
  UISelectReticle* reticle = UISelectReticle::Instance();
  ASSERT_NE(reticle, nullptr);
  auto& buttonRect = static_cast<RectTransform&>(buttons[0]->transform());
  EXPECT_EQ(reticle->transform().parent(), &buttonRect);
  EXPECT_EQ(reticle->parentRectTr.get(), &buttonRect);
  // Anchors at the parent's corners plus a zero size delta make the reticle's rectangle equal the
  // button's, whatever size the button has. The width and height checks below confirm the result.
  EXPECT_EQ(reticle->thisRecTr->anchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(reticle->thisRecTr->anchorMax(), (Vector2{1, 1}));
  EXPECT_EQ(reticle->thisRecTr->sizeDelta(), (Vector2{0, 0}));
  EXPECT_EQ(reticle->thisRecTr->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_FLOAT_EQ(reticle->thisRecTr->rect().width, buttonRect.rect().width);
  EXPECT_FLOAT_EQ(reticle->thisRecTr->rect().height, buttonRect.rect().height);
  EXPECT_TRUE(reticle->gameObject().activeInHierarchy());

  es->SetSelectedGameObject(&buttons[2]->gameObject());
  EXPECT_EQ(UISelectReticle::Instance(), reticle) << "one reticle, moved";
  EXPECT_EQ(reticle->transform().parent(), &buttons[2]->transform());
  EXPECT_EQ(log.Count("Select Indicator Created From Resources ref"), 1);
}

TEST_F(ReticleTest, PulseBreathesOnRealTimeBetweenOneAndOnePointTwo) {
  MakePanel();
  engine::Ui::CreateEventSystem()->SetSelectedGameObject(&buttons[1]->gameObject());
  UISelectReticle* reticle = UISelectReticle::Instance();
  engine::Time::timeScale = 0;  // the pulse ignores the game's time scale
  // The start values lie outside the pulse's range, so the first sample replaces both. One breath
  // of sin(t * 6) lasts 2 * pi / 6, about 1.05 s, and the frames stepped here have to span it for
  // lo and hi to reach 1.0 and 1.2.
  float lo = 10, hi = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    float s = reticle->transform().localScale().x;
    double t = engine::Time::realtimeSinceStartup();
    EXPECT_NEAR(s, 1.1 + std::sin(t * 6.0) * 0.1, 1e-4) << "frame " << i;
    EXPECT_EQ(reticle->scale, (Vector3{s, s, s}));
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_NEAR(lo, 1.0f, 0.01f);
  EXPECT_NEAR(hi, 1.2f, 0.01f);
}

TEST_F(ReticleTest, DetachedReticleBecomesARootThatSurvivesAndHidesOnItsNextFrame) {
  MakePanel();
  engine::Ui::CreateEventSystem()->SetSelectedGameObject(&buttons[0]->gameObject());
  UISelectReticle* reticle = UISelectReticle::Instance();
  Frames(1);
  // Detaching makes the reticle a root object that outlives scene changes, so it isn't lost with
  // the panel. Hiding waits for its next frame, and a later attach has to activate it again.
  reticle->OnChangeParent(nullptr);
  EXPECT_EQ(reticle->transform().parent(), nullptr);
  EXPECT_FALSE(reticle->parentRectTr);
  EXPECT_TRUE(reticle->gameObject().survivesSceneChange());
  EXPECT_TRUE(reticle->gameObject().activeSelf()) << "deactivates on its next frame, not at once";
  Frames(1);
  EXPECT_FALSE(reticle->gameObject().activeSelf());
  reticle->OnChangeParent(&static_cast<RectTransform&>(buttons[1]->transform()));
  EXPECT_TRUE(reticle->gameObject().activeSelf()) << "attaching activates it again";
}

TEST_F(ReticleTest, WithoutTheSettingsAssetAnInvisibleDummyIsUsed) {
  // Has to come before the first Instance() call, which would otherwise create the reticle from
  // the settings asset.
  engine::Resources::Clear();
  LogCapture log;
  UISelectReticle* reticle = UISelectReticle::Instance();
  ASSERT_NE(reticle, nullptr);
  EXPECT_EQ(reticle->gameObject().name(), "DummyUIReticle");
  ASSERT_NE(reticle->reticleImage, nullptr);
  EXPECT_FALSE(reticle->reticleImage->enabled());
  EXPECT_EQ(reticle->reticleImage->sprite, nullptr);
  EXPECT_TRUE(log.ContainsFragment("dummy"));
  EXPECT_FALSE(log.Contains("Select Indicator Created From Resources ref"));
  MakePanel();
  engine::Ui::CreateEventSystem()->SetSelectedGameObject(&buttons[0]->gameObject());
  EXPECT_EQ(reticle->transform().parent(), &buttons[0]->transform()) << "selection still works";
}

TEST_F(ReticleTest, InstanceKeepsTheFirstOfSeveralPlacedReticles) {
  auto place = [](const char* name) {
    GameObject* go = GameObject::Create<RectTransform>(name);
    go->AddComponent<engine::Image>();
    return go->AddComponent<UISelectReticle>();
  };
  UISelectReticle* a = place("A");
  UISelectReticle* b = place("B");
  // With several placed reticles, Instance() keeps the first and marks the other for destruction.
  // The check is on isDestroying because the object itself still exists at this point.
  EXPECT_EQ(UISelectReticle::Instance(), a);
  EXPECT_TRUE(b->gameObject().isDestroying());
  EXPECT_FALSE(a->gameObject().isDestroying());
}

TEST_F(ReticleTest, ASinglePlacedReticleIsNotAdoptedAndADefaultOneIsCreated) {
  GameObject* go = GameObject::Create<RectTransform>("Placed");
  go->AddComponent<engine::Image>();
  UISelectReticle* placed = go->AddComponent<UISelectReticle>();
  // Unlike the case of several, one placed reticle is passed over: a new one is created and the
  // placed one stays in the scene untouched.
  UISelectReticle* used = UISelectReticle::Instance();
  EXPECT_NE(used, placed);
  EXPECT_EQ(used->gameObject().name(), "UISelectReticle");
  EXPECT_FALSE(placed->gameObject().isDestroying());
}

TEST_F(ReticleTest, ReticleDestroyedWithItsElementIsRecreatedByTheNextSelection) {
  engine::SceneManager::Register(0, "A", [] {});
  MakePanel();
  auto* es = engine::Ui::CreateEventSystem();
  // The event system has to outlive the scene load, because the test selects through it again
  // afterwards. The buttons don't, which is why the panel is built a second time.
  DontDestroyOnLoad(&es->gameObject());
  es->SetSelectedGameObject(&buttons[0]->gameObject());
  // A handle instead of a raw pointer, so that it can be tested after the object it refers to is
  // gone.
  engine::Handle<UISelectReticle> first = UISelectReticle::Instance();
  LogCapture log;
  engine::SceneManager::LoadSceneAsync(0);
  Frames(1);
  EXPECT_FALSE(first) << "gone with the button it sat on";
  EXPECT_TRUE(log.Contains("UISelectReticle destroyed"));
  MakePanel();
  es->SetSelectedGameObject(&buttons[1]->gameObject());
  UISelectReticle* second = UISelectReticle::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform().parent(), &buttons[1]->transform());
}

TEST_F(ReticleTest, SelectingTheSameElementAgainRestartsThePunchFromScaleOne) {
  MakePanel();
  auto* helper = buttons[0]->gameObject().GetComponent<SelectIndicatorHelper>();
  int selected = 0;
  helper->onSelectEvent.AddPersistentListener([&] { ++selected; });
  auto& t = buttons[0]->transform();
  helper->OnSelect();
  Frames(2);
  EXPECT_NE(t.localScale(), (Vector3{1, 1, 1})) << "mid-punch";
  // Keeps hold of the first punch, since the second OnSelect replaces helper->tweener and the old
  // one has to be seen dead.
  engine::Tween first = helper->tweener;
  helper->OnSelect();
  EXPECT_FALSE(first.IsActive());
  // Without this reset the second punch would start from a scale caught mid-punch, and the button
  // could end up at a size other than 1.
  EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1})) << "the killed punch resets the scale";
  EXPECT_TRUE(helper->tweener.IsActive());
  Seconds(0.2);
  EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(helper->tweener.empty()) << "forgotten on completion";
  EXPECT_EQ(selected, 2);
}

TEST_F(ReticleTest, ButtonExtraRaisesItsListOnSelection) {
  MakePanel();
  auto* extra = buttons[2]->gameObject().AddComponent<ButtonExtra>();
  int calls = 0;
  extra->OnSelectEvent.AddPersistentListener([&] { ++calls; });
  auto* es = engine::Ui::CreateEventSystem();
  es->SetSelectedGameObject(&buttons[2]->gameObject());
  // Moving away and back makes two arrivals at the third button. Both are counted, so the list
  // keeps its listeners after firing.
  es->SetSelectedGameObject(&buttons[0]->gameObject());
  es->SetSelectedGameObject(&buttons[2]->gameObject());
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace vesk::games::uianimator::runtime
