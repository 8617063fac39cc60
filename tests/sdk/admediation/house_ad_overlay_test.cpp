/*
 * Checks what a full-screen ad or a banner does to the game beneath it: which input gets through,
 * whether the app is paused, and what is drawn. Small components stand in for the game and record
 * what reaches them in static members, which the tests compare before, during and after an ad. A
 * full-screen ad takes all input and stops game time, while a banner takes only the taps on its
 * strip. The last test opens a headless window and judges the overlay by its pixels.
 */
#include "sdk/admediation/house_ad_overlay.h"

#include <SDL.h>

#include "ads_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "sdk/admediation/banner_ad.h"

namespace sdk::admediation {
namespace {

// Used for tap positions and for the pixel buffer alike, so layout and read-back share one size.
constexpr int kW = engine::Window::kDefaultWidth, kH = engine::Window::kDefaultHeight;

// The game below the ads: counts what input reaches it.
class InputCounter : public engine::Component {
 public:
  // Static, so tests can read them without holding the component. They outlive each test, and
  // SetUp sets them back to zero.
  static inline int taps = 0, spacePresses = 0, spaceHeldFrames = 0;
  void Update() override {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) ++taps;
    if (Input::GetKeyDown(SDLK_SPACE)) ++spacePresses;
    // Counts frames, not presses: the value grows for as long as the axis stays above zero.
    if (Input::GetAxisRaw("Fire1") > 0) ++spaceHeldFrames;
  }
};

class HouseAdOverlayTest : public AdsTest {
 protected:
  // The base SetUp resets everything, so the game object is created after it. One frame then lets
  // the component start before any input is sent.
  void SetUp() override {
    AdsTest::SetUp();
    InputCounter::taps = InputCounter::spacePresses = InputCounter::spaceHeldFrames = 0;
    engine::GameObject::Create("Game", static_cast<engine::GameObject*>(nullptr))->AddComponent<InputCounter>();
    Frames(1);
  }
};

TEST_F(HouseAdOverlayTest, AFullScreenAdSwallowsInputWhileShownAndReleasesItAfter) {
  InitSdk();
  auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6");
  ad->LoadAd();
  Frames(40);
  engine::Input::InjectKey(SDLK_SPACE, true);  // held before the ad opens
  Frames(1);
  ASSERT_EQ(InputCounter::spacePresses, 1);
  ad->ShowAd();
  // Read after ShowAd and before the next frame, so any later increase would have happened under
  // the ad.
  const int heldBefore = InputCounter::spaceHeldFrames;
  Frames(5);
  // The release also happens under the ad. The press after closing must therefore count as a new
  // one.
  engine::Input::InjectKey(SDLK_SPACE, false);
  Tap(100, 100);
  Key(SDLK_SPACE);
  EXPECT_EQ(InputCounter::taps, 0);
  EXPECT_EQ(InputCounter::spacePresses, 1);
  EXPECT_EQ(InputCounter::spaceHeldFrames, heldBefore) << "a held key reads as released under the ad";

  TapCentre(HouseAdOverlay::CloseButtonRect(kW, kH));
  EXPECT_FALSE(HouseAdOverlay::IsShowing());
  EXPECT_EQ(InputCounter::taps, 0) << "the closing tap is the ad's";
  Tap(100, 100);
  Key(SDLK_SPACE);
  EXPECT_EQ(InputCounter::taps, 1);
  // One press before the ad and one after it. The press made under the ad is not delivered late.
  EXPECT_EQ(InputCounter::spacePresses, 2);
}

// The app below the ad: records its pause and focus callbacks.
class AppCallbacks : public engine::Component {
 public:
  static inline std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "focus-lost"); }
};

TEST_F(HouseAdOverlayTest, AFullScreenAdPausesTheAppUntilItClosesAndGameTimeStandsStill) {
  // The list is static and may hold calls from an earlier test.
  AppCallbacks::calls.clear();
  engine::GameObject::Create("App", static_cast<engine::GameObject*>(nullptr))->AddComponent<AppCallbacks>();
  InitSdk();
  auto ad = RewardedAd::Create("r7k2m9q4x1c8v3b5");
  int rewards = 0;
  ad->OnAdRewarded.AddListener([&](const AdInfo&, const Reward&) { ++rewards; });
  ad->LoadAd();
  Frames(40);
  ad->ShowAd();
  // Unlike the ad's own events, these callbacks run inside ShowAd, before any frame.
  EXPECT_EQ(AppCallbacks::calls, (std::vector<std::string>{"focus-lost", "pause"}));
  EXPECT_TRUE(engine::Application::isPaused);
  const double gameTime = engine::Time::time;
  Frames(70);  // past the 1 s countdown: real time runs on for the ad
  EXPECT_EQ(rewards, 1);
  EXPECT_DOUBLE_EQ(engine::Time::time, gameTime) << "no game time passes under the ad";
  Key(SDLK_RETURN);
  EXPECT_FALSE(HouseAdOverlay::IsShowing());
  EXPECT_FALSE(engine::Application::isPaused);
  // Closing undoes the opening in reverse order: the app resumes first, then regains focus.
  EXPECT_EQ(AppCallbacks::calls, (std::vector<std::string>{"focus-lost", "pause", "resume", "focus"}));
  EXPECT_GT(engine::Time::time, gameTime);

  // An app that is paused already (minimised) is left paused when the ad closes.
  ad->LoadAd();
  Frames(40);
  engine::Loop::SetPaused(true);
  // Cleared after SetPaused, so that only calls caused by the ad can appear in the list.
  AppCallbacks::calls.clear();
  ad->ShowAd();
  Frames(70);
  Key(SDLK_RETURN);
  // The overlay puts back the state it found, and the app hears nothing because its state never
  // changed.
  EXPECT_TRUE(engine::Application::isPaused);
  EXPECT_TRUE(AppCallbacks::calls.empty());
}

TEST_F(HouseAdOverlayTest, TheBannerTakesOnlyTheClicksThatLandOnIt) {
  InitSdk();
  auto banner = BannerAd::Create("b4n9x2k7q1m8z3c6");
  int clicks = 0, loads = 0;
  banner->OnAdClicked.AddListener([&](const AdInfo&) { ++clicks; });
  banner->OnAdLoaded.AddListener([&](const AdInfo&) { ++loads; });
  // Asked for before anything is loaded. The request is remembered and takes effect when the load
  // finishes.
  banner->ShowAd();
  banner->LoadAd();
  EXPECT_FALSE(banner->isShowing()) << "shown once loaded";
  Frames(40);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(banner->isShowing());
  SDL_FRect strip = HouseAdOverlay::BannerRect(kW, kH);
  TapCentre(strip);
  // Ten pixels above the strip's top edge, so this tap belongs to the game. Each side ends with
  // exactly one.
  Tap(strip.x + 10, strip.y - 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(InputCounter::taps, 1);

  banner->HideAd();
  EXPECT_FALSE(HouseAdOverlay::BannerShowing());
  // Hiding keeps the loaded ad: the strip is back at once, with no new load and no frame in
  // between.
  banner->ShowAd();
  EXPECT_TRUE(HouseAdOverlay::BannerShowing());
  banner.reset();  // dropping the object takes the strip away
  EXPECT_FALSE(HouseAdOverlay::BannerShowing());
}

// Draws into the headless window and reads the pixels back.
TEST_F(HouseAdOverlayTest, TheHouseAdAndTheBannerAreDrawnOverTheGame) {
  ASSERT_TRUE(engine::Window::Open({.headless = true}));
  SDL_Renderer* r = engine::Window::renderer();
  std::vector<Uint32> px(kW * kH);
  // The flat red fill plays the part of the game. Whatever differs from it afterwards was drawn by
  // the overlay.
  auto grab = [&] {
    SDL_SetRenderDrawColor(r, 200, 60, 60, 255);
    SDL_RenderClear(r);
    HouseAdOverlay::Draw(r);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kW * 4);
  };
  // This format keeps red in the lowest byte: the fill reads as 0xFF3C3CC8, where 0xC8 is red 200
  // and each 0x3C is 60.
  auto at = [&](int x, int y) {
    Uint32 p = px[y * kW + x];
    return SDL_Color{Uint8(p & 0xff), Uint8((p >> 8) & 0xff), Uint8((p >> 16) & 0xff), 255};
  };
  auto count = [&](auto pred) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  };

  InitSdk();
  auto banner = BannerAd::Create("b4n9x2k7q1m8z3c6");
  banner->LoadAd();
  banner->ShowAd();
  Frames(40);
  grab();
  SDL_FRect strip = HouseAdOverlay::BannerRect(kW, kH);
  EXPECT_EQ(at(5, 5).r, 200) << "a banner leaves the game visible";
  // Close to the right edge, so it also shows that the strip reaches across the window.
  SDL_Color inStrip = at(kW - 5, static_cast<int>(strip.y + strip.h / 2));
  EXPECT_LT(inStrip.r, 80) << "the strip along the bottom";
  EXPECT_GT(inStrip.b, inStrip.r);
  // Removed so that its pixels cannot add to the colour counts below.
  banner->DestroyAd();

  auto ad = InterstitialAd::Create("k3q9z1v7m2x8c4b6");
  ad->LoadAd();
  Frames(40);
  ad->ShowAd();
  grab();
  SDL_Color corner = at(5, 5);
  EXPECT_LT(corner.r, 60) << "the dark backdrop covers the game";
  SDL_FRect card = HouseAdOverlay::CardRect(kW, kH);
  SDL_Color cardLeft = at(static_cast<int>(card.x + 12), static_cast<int>(card.y + card.h / 2));
  EXPECT_GT(cardLeft.b, cardLeft.r + 20) << "the card";
  // The colour counts use ranges that the red fill (200, 60, 60) falls outside, so uncovered
  // background can never add to them.
  const int badge = count([](SDL_Color c) { return c.r > 240 && c.g > 190 && c.g < 220 && c.b < 30; });
  EXPECT_GT(badge, 1000) << "the yellow AD badge";
  const int green = count([](SDL_Color c) { return c.g > 150 && c.r < 90 && c.b < 120; });
  EXPECT_GT(green, 10000) << "the call to action";
  const int art = count([](SDL_Color c) { return c.r > 200 && c.g > 120 && c.g < 200 && c.b < 110; });
  EXPECT_GT(art, 1500) << "the logo and the cat (orange)";
  // The overlay is closed and reset while the renderer it drew with still exists. The window goes
  // last.
  HouseAdOverlay::Close();
  HouseAdOverlay::ResetForTests();
  engine::Window::Close();
}

}  // namespace
}  // namespace sdk::admediation
