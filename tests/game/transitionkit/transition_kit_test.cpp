/*
 * Exercises the screen transitions by stepping the engine's frame loop by hand. The fixture
 * rebuilds the engine state, registers two scenes, launches the kit and lets a few frames pass; a
 * test then starts a fade or iris and steps frames until IsWorking turns false. Results are read
 * from the kit's listener lists, the scene manager and the overlay material's _Progress, which
 * runs from -0.1 (open) to 1.1 (covered). The drawing tests add a software renderer to the same
 * fixture, set material values directly and read back pixels.
 */
#include "game/transitionkit/transition_kit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen_layers.h"
#include "game/transitionkit/fade_transition.h"
#include "game/transitionkit/open_circle_transition.h"
#include "game/transitionkit/yielders.h"
#include "support/test_support.h"

namespace vesk::games::transitionkit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Loop;
using engine::SceneManager;

constexpr double kDt = 1.0 / 60.0;

class TransitionKitTest : public testing::Test {
 protected:
  // Scenes have to be registered before the load request, and the load is processed here so that
  // scene 0 is active when the kit launches. The settling frames matter to the tests: the launch
  // bookkeeping clears listener lists, so a listener added too early would be lost.
  void SetUp() override {
    ResetAllForTests();
    SceneManager::Register(0, "First", [] { GameObject::Create("first scene thing"); });
    SceneManager::Register(1, "Second", [] { GameObject::Create("second scene thing"); });
    SceneManager::LoadSceneAsync(0);
    SceneManager::ProcessPendingLoad();
    TransitionKit::AutoInit();
    kit = TransitionKit::Get.get();
    Frames(3);  // launch: the overlays hide themselves, the kit's bookkeeping runs once
  }
  void TearDown() override { ResetAllForTests(); }
  float FadeProgress() const { return kit->fadeTransition->material->GetFloat(TransitionKitConstants::_Progress); }
  // Runs frames until the kit is idle again; returns how many it took.
  int RunToEnd(int limit = 600) {
    // The cap keeps a transition that doesn't end from hanging the run. 600 frames of 1/60 s are
    // 10 s of engine time, and the returned 600 then fails the callers' duration checks.
    int n = 0;
    while (kit->IsWorking() && n < limit) {
      Frames(1, kDt);
      ++n;
    }
    return n;
  }

  TransitionKit* kit = nullptr;
};

TEST_F(TransitionKitTest, LaunchLeavesTheKitIdleWithBothOverlaysHidden) {
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->gameObject().name(), "TransitionKit");
  EXPECT_TRUE(kit->gameObject().survivesSceneChange());
  EXPECT_TRUE(kit->Initialize);
  EXPECT_FALSE(kit->IsWorking());
  EXPECT_EQ(kit->fadeTransition->gameObject().name(), "FadeTransition");
  EXPECT_EQ(kit->openCircleTransition->gameObject().name(), "OpenCircleTransition");
  EXPECT_FALSE(kit->fadeTransition->gameObject().activeSelf());
  EXPECT_FALSE(kit->openCircleTransition->gameObject().activeSelf());
  EXPECT_EQ(kit->NextSceneIndex, -1);
  EXPECT_EQ(kit->fadeTransition->material->shader()->name(), "Fader");
  EXPECT_EQ(kit->openCircleTransition->material->shader()->name(), "Circle");
}

TEST_F(TransitionKitTest, ListenerAddedWithoutATransitionIsClearedByTheLaunchBookkeeping) {
  Loop::ResetForTests();
  TransitionKit::AutoInit();
  kit = TransitionKit::Get.get();
  int calls = 0;
  kit->BeforeSceneLoad.AddListener([&] { ++calls; });
  // The listener is still there after the first frame and gone after the second, without having
  // been called. A caller that subscribes at launch has to start its transition before that.
  Frames(1);
  EXPECT_EQ(kit->BeforeSceneLoad.GetListenerCount(), 1);
  Frames(1);
  EXPECT_EQ(kit->BeforeSceneLoad.GetListenerCount(), 0) << "removed one frame after launch";
  EXPECT_EQ(calls, 0);
}

// FadeScene(-1): cover 0.25 s, BeforeSceneLoad once while fully covered, hold 0.5 s, clean-up,
// AfterSceneLoad, uncover 0.25 s; no scene change; every listener gone afterwards.
TEST_F(TransitionKitTest, FadeWithoutASceneRunsBeforeSceneLoadOnceWhileFullyCovered) {
  // Kept for the end of the test: getting the same object back, not just one with the same name,
  // shows that scene 0 wasn't reloaded.
  GameObject* sceneThing = GameObject::Find("first scene thing");
  ASSERT_NE(sceneThing, nullptr);
  std::vector<std::string> order;
  double beforeAt = -1, afterAt = -1, endAt = -1;
  int before = 0;
  float progressAtBefore = 0;
  bool activeAtBefore = false;
  kit->OnTransitionStart.AddListener([&] { order.push_back("start"); });
  kit->BeforeSceneLoad.AddListener([&] {
    order.push_back("before");
    ++before;
    progressAtBefore = FadeProgress();
    activeAtBefore = kit->fadeTransition->gameObject().activeInHierarchy();
    beforeAt = engine::Time::realtimeSinceStartup();
  });
  kit->AfterSceneLoad.AddListener([&] {
    order.push_back("after");
    afterAt = engine::Time::realtimeSinceStartup();
  });
  kit->OnTransitionEnd.AddListener([&] {
    order.push_back("end");
    endAt = engine::Time::realtimeSinceStartup();
  });
  const double t0 = engine::Time::realtimeSinceStartup();
  kit->FadeScene(-1, 1.0f, Color::black());
  EXPECT_TRUE(kit->IsWorking());
  EXPECT_TRUE(kit->fadeTransition->gameObject().activeSelf());
  // The 1.0 passed in ends up as 0.5 on the overlay, matching 0.25 s of cover plus 0.25 s of
  // uncover. The 0.5 s hold comes on top, so the whole run takes about 1 s.
  EXPECT_EQ(kit->fadeTransition->duration, 0.5f);
  EXPECT_EQ(kit->fadeTransition->material->GetColor(engine::Shader::PropertyToID("_Color")), Color::black());
  EXPECT_FLOAT_EQ(FadeProgress(), -0.1f) << "the first cover step runs inside the call";
  RunToEnd();

  EXPECT_EQ(order, (std::vector<std::string>{"start", "before", "after", "end"}));
  EXPECT_EQ(before, 1);
  EXPECT_FLOAT_EQ(progressAtBefore, 1.1f);
  EXPECT_TRUE(activeAtBefore);
  // 2.5 frames are about 0.042 s of slack. The middle stretch gets 3.5, about 0.058 s, because the
  // clean-up adds to the hold.
  EXPECT_NEAR(beforeAt - t0, 0.25, 2.5 * kDt);
  EXPECT_NEAR(afterAt - beforeAt, 0.5, 3.5 * kDt) << "hold plus the asset clean-up";
  EXPECT_NEAR(endAt - afterAt, 0.25, 2.5 * kDt);
  EXPECT_EQ(GameObject::Find("first scene thing"), sceneThing) << "no scene was loaded";
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_FLOAT_EQ(FadeProgress(), -0.1f);
  EXPECT_FALSE(kit->fadeTransition->gameObject().activeSelf());
  EXPECT_FALSE(kit->fadeTransition->RoutineWorking);
  for (auto* list : {&kit->OnTransitionStart, &kit->OnTransitionEnd, &kit->BeforeSceneLoad, &kit->AfterSceneLoad})
    EXPECT_EQ(list->GetListenerCount(), 0);
}

TEST_F(TransitionKitTest, SecondFadeInTheSameFrameIsIgnored) {
  int before = 0;
  kit->BeforeSceneLoad.AddListener([&] { ++before; });
  kit->FadeScene(-1, 1.0f, Color::black());
  // The first call has already made the kit busy, so requests by index, by name and for the other
  // overlay are dropped, not queued: once the fade ends, scene 0 is still active.
  kit->FadeScene(1, 1.0f, Color::red());
  kit->FadeScene("Second", 1.0f, Color::red());
  kit->OpenCircle(1, 1.0f, Color::red(), "");
  EXPECT_EQ(kit->NextSceneIndex, -1);
  EXPECT_EQ(kit->NextSceneName, "");
  EXPECT_EQ(kit->fadeTransition->material->GetColor(engine::Shader::PropertyToID("_Color")), Color::black());
  EXPECT_FALSE(kit->openCircleTransition->gameObject().activeSelf());
  RunToEnd();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(TransitionKitTest, FadeToASceneLoadsItWhileCovered) {
  for (bool byName : {false, true}) {
    // The framework has already run SetUp once. Running it again gives the by-name pass a fresh
    // kit with scene 0 active, since the by-index pass ends in scene 1.
    SetUp();
    std::vector<std::string> order;
    int loadedListener = SceneManager::AddSceneLoadedListener([&](const engine::Scene& s) {
      order.push_back("loaded " + s.name + " at " + std::to_string(FadeProgress()));
    });
    kit->AfterSceneLoad.AddListener([&] {
      order.push_back("after, scene " + std::to_string(SceneManager::GetActiveScene().buildIndex));
    });
    kit->OnTransitionEnd.AddListener([&] { order.push_back("end at " + std::to_string(FadeProgress())); });
    if (byName) kit->FadeScene("Second", 1.0f, Color::black());
    else kit->FadeScene(1, 1.0f, Color::black());
    EXPECT_EQ(kit->NextSceneIndex, byName ? -1 : 1);
    EXPECT_EQ(kit->NextSceneName, byName ? "Second" : "");
    RunToEnd();
    // This listener sits in the scene manager, not in the kit's one-shot lists. It captures order
    // by reference, so it has to go before order leaves scope at the end of the pass.
    SceneManager::RemoveSceneLoadedListener(loadedListener);
    EXPECT_EQ(order, (std::vector<std::string>{"loaded Second at 1.100000", "after, scene 1", "end at -0.100000"}))
        << (byName ? "by name" : "by index");
    EXPECT_EQ(GameObject::Find("first scene thing"), nullptr);
    EXPECT_NE(GameObject::Find("second scene thing"), nullptr);
    ASSERT_TRUE(TransitionKit::Get) << "the kit survives the scene change";
    EXPECT_EQ(kit->NextSceneIndex, -1);
    EXPECT_EQ(kit->NextSceneName, "");
    TearDown();
  }
}

TEST_F(TransitionKitTest, ZeroDurationCoversAtOnceInsideTheCall) {
  int before = 0;
  kit->BeforeSceneLoad.AddListener([&] { ++before; });
  kit->FadeScene(-1, 0.0f, Color::black());
  // With no cover time the fade reaches 1.1 and fires BeforeSceneLoad before FadeScene returns.
  // The hold doesn't shrink with the duration, so about 30 frames (0.5 s) are left to run.
  EXPECT_EQ(before, 1);
  EXPECT_FLOAT_EQ(FadeProgress(), 1.1f);
  int frames = RunToEnd();
  EXPECT_NEAR(frames * kDt, 0.5, 3.5 * kDt) << "only the hold and the clean-up remain";
  EXPECT_FLOAT_EQ(FadeProgress(), -0.1f);
}

TEST_F(TransitionKitTest, TimelineRunsOnRealTimeDuringSlowMotion) {
  // On scaled time a one-second timeline would need 1000 s here, far past RunToEnd's 10 s cap, so
  // finishing in about 60 frames shows that the scale is ignored.
  engine::Time::timeScale = 0.001f;
  int frames = RunToEnd(0);  // nothing running yet
  EXPECT_EQ(frames, 0);
  kit->FadeScene(-1, 1.0f, Color::black());
  frames = RunToEnd();
  EXPECT_NEAR(frames * kDt, 1.0, 6 * kDt);
}

TEST_F(TransitionKitTest, ListsAreOneShotAcrossTransitions) {
  int starts = 0, ends = 0;
  kit->OnTransitionStart.AddListener([&] { ++starts; });
  kit->OnTransitionEnd.AddListener([&] { ++ends; });
  kit->FadeScene(-1, 1.0f, Color::black());
  // The start list fires and is emptied inside the call. The second fade adds no listeners, so
  // both counters stay at 1: a caller has to subscribe again for a further transition.
  EXPECT_EQ(kit->OnTransitionStart.GetListenerCount(), 0) << "emptied right after firing";
  RunToEnd();
  kit->FadeScene(-1, 1.0f, Color::black());
  RunToEnd();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

// A component whose coroutine awaits the fade. finished turns true when the coroutine resumes,
// which tells the test that the wait is over.
class FadeCaller : public engine::Component {
 public:
  bool finished = false;
  engine::Routine Run() {
    co_await TransitionKit::Get->YieldFadeScreen(1.0f, Color::black());
    finished = true;
  }
};

TEST_F(TransitionKitTest, YieldFadeScreenEndsWhenTheFadeIsOver) {
  auto* caller = GameObject::Create("caller")->AddComponent<FadeCaller>();
  int before = 0;
  kit->BeforeSceneLoad.AddListener([&] { ++before; });
  caller->StartCoroutine(caller->Run());
  EXPECT_TRUE(kit->IsWorking());
  int frames = 0;
  // Waits on the caller's flag instead of the kit's, so that finding the kit idle afterwards shows
  // that the awaiting code resumes after the fade, not during it.
  while (!caller->finished && frames < 600) {
    Loop::Frame(kDt);
    ++frames;
  }
  EXPECT_TRUE(caller->finished);
  EXPECT_EQ(before, 1);
  EXPECT_FALSE(kit->IsWorking());
  EXPECT_NEAR(frames * kDt, 1.0, 4 * kDt);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(TransitionKitTest, IrisCentresOnTheScreenOrKeepsItsCentreWhenTheTagMatchesNothing) {
  OpenCircleTransition* iris = kit->openCircleTransition;
  // An off-centre start value makes the outcomes distinguishable: a tag that matches nothing
  // leaves (0.2, 0.7) in place, where centring would give (0.5, 0.5).
  iris->material->SetVector(OpenCircleTransition::offsetID, {0.2f, 0.7f, 0, 0});
  kit->OpenCircle(-1, 1.0f, Color::black(), "NoSuchTag");
  EXPECT_EQ(iris->followTag, "NoSuchTag");
  Frames(5);
  EXPECT_EQ(iris->material->GetVector(OpenCircleTransition::offsetID), (engine::Vector4{0.2f, 0.7f, 0, 0}));
  RunToEnd();
  kit->OpenCircle(-1, 1.0f, Color::black(), "");
  Frames(2);
  EXPECT_EQ(iris->material->GetVector(OpenCircleTransition::offsetID), (engine::Vector4{0.5f, 0.5f, 0, 0}));
  RunToEnd();
  EXPECT_FALSE(iris->gameObject().activeSelf());
}

TEST_F(TransitionKitTest, IrisFollowsTheTaggedObjectThroughTheMainCamera) {
  auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  camera->gameObject().tag = engine::kMainCameraTag;
  camera->orthographicSize = 5;
  GameObject* hero = GameObject::Create("Hero");
  hero->tag = "Player";
  hero->transform().set_position({1.0f, 2.0f, 0});
  OpenCircleTransition* iris = kit->openCircleTransition;
  kit->OpenCircle(-1, 1.0f, Color::black(), "Player");
  engine::Vector3 vp = camera->WorldToViewportPoint(hero->transform().position());
  EXPECT_EQ(iris->material->GetVector(OpenCircleTransition::offsetID), (engine::Vector4{vp.x, vp.y, 0, 0}));
  EXPECT_EQ(iris->followTr.get(), &hero->transform());
  // Moving the hero while the iris runs shows that its position is tracked, not sampled once at
  // the start.
  hero->transform().set_position({-1.0f, -3.0f, 0});
  Frames(2);
  vp = camera->WorldToViewportPoint(hero->transform().position());
  EXPECT_NEAR(iris->material->GetVector(OpenCircleTransition::offsetID).x, vp.x, 1e-6);
  EXPECT_NEAR(iris->material->GetVector(OpenCircleTransition::offsetID).y, vp.y, 1e-6);
  EXPECT_LT(vp.y, 0.5f) << "the hero moved below the centre";
  RunToEnd();
}

TEST(Yielders, HandsOutOneCachedWaitPerDuration) {
  const engine::WaitForSeconds* a = Yielders::Get(0.03f);
  EXPECT_EQ(Yielders::Get(0.03f), a);
  // Adds durations from 0 to 99.5 in steps of 0.5 to make the cache grow. Get hands out raw
  // pointers, so an entry that moved would leave their holders with a dangling one.
  for (int i = 0; i < 200; ++i) Yielders::Get(static_cast<float>(i) * 0.5f);
  EXPECT_EQ(Yielders::Get(0.03f), a) << "stays put when the cache grows";
  EXPECT_NE(Yielders::Get(0.07f), a);
  EXPECT_FLOAT_EQ(Yielders::Get(3.0f)->seconds, 3.0f);
}

// The overlay shaders, drawn into a software surface through the screen layers.
class OverlayDrawTest : public TransitionKitTest {
 protected:
  void SetUp() override {
    TransitionKitTest::SetUp();
    // RGBA32 lays the bytes out in memory as R, G, B, A whatever the machine's byte order, which
    // lets RedAt read red at offset 0.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 60, 100, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TransitionKitTest::TearDown();
  }
  // Clears to white, draws every layer, returns the pixel's red channel (0 = covered in black).
  int RedAt(int x, int y) {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    engine::ScreenLayers::DrawAll(renderer_);
    // SDL may batch draw commands; without the flush, the pixels read next could still be those
    // from before the draw.
    SDL_RenderFlush(renderer_);
    auto* px = static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return px[0];
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(OverlayDrawTest, FadeCoverFollowsTheProgress) {
  EXPECT_EQ(RedAt(30, 50), 255) << "idle: nothing drawn";
  kit->FadeScene(-1, 1.0f, Color::black());
  FadeTransition* fade = kit->fadeTransition;
  // Setting the progress by hand, with no frame in between, separates the shader from the
  // timeline. At 0.5, black over white leaves 255 * 0.5 = 127.5, hence 127 with a margin of 3.
  fade->material->SetFloat(TransitionKitConstants::_Progress, -0.1f);
  EXPECT_EQ(RedAt(30, 50), 255);
  fade->material->SetFloat(TransitionKitConstants::_Progress, 0.5f);
  EXPECT_NEAR(RedAt(30, 50), 127, 3);
  fade->material->SetFloat(TransitionKitConstants::_Progress, 1.1f);
  EXPECT_EQ(RedAt(30, 50), 0);
  EXPECT_EQ(RedAt(0, 0), 0);
  EXPECT_EQ(RedAt(59, 99), 0);
}

TEST_F(OverlayDrawTest, IrisCoversOutsideAClosingCircle) {
  kit->OpenCircle(-1, 1.0f, Color::black(), "");
  OpenCircleTransition* iris = kit->openCircleTransition;
  iris->material->SetFloat(TransitionKitConstants::_Progress, 0.5f);
  EXPECT_EQ(RedAt(30, 50), 255) << "the centre is still open";
  EXPECT_EQ(RedAt(1, 1), 0) << "the corner is covered";
  // The offset counts y from the bottom while pixel rows count from the top: (0.1, 0.9) on 60 x
  // 100 pixels is x = 0.1 * 60 = 6 and y = (1 - 0.9) * 100 = 10, the pixel read next.
  iris->material->SetVector(OpenCircleTransition::offsetID, {0.1f, 0.9f, 0, 0});  // near the top left
  EXPECT_EQ(RedAt(6, 10), 255);
  EXPECT_EQ(RedAt(58, 98), 0);
  iris->material->SetFloat(TransitionKitConstants::_Progress, 1.1f);
  EXPECT_EQ(RedAt(6, 10), 0);
}

}  // namespace
}  // namespace vesk::games::transitionkit
