/*
 * Tests the toast queue, the device profiles and the Java bridge. Toast tests move time by hand
 * through ToastOverlay::Advance, so no frame loop runs and time limits can be approached to a
 * hundredth of a second. One test draws into memory and judges the pixels. The device profile is
 * global and decides what the bridge answers, so the last two tests each put the phone back at
 * their end.
 */
#include "sdk/android/toast_overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/platform/app_info.h"
#include "engine/render/text_cache.h"
#include "sdk/android/device_profile.h"
#include "sdk/android/java_bridge.h"

namespace sdk::android {
namespace {

// The queue, the history and the toast on show are shared by the whole process, so they are
// emptied on both sides of each test.
class ToastOverlayTest : public testing::Test {
 protected:
  void SetUp() override { ToastOverlay::Clear(); }
  void TearDown() override { ToastOverlay::Clear(); }
};

TEST_F(ToastOverlayTest, ToastsShowOneAtATimeForTheirLengthInTheOrderMade) {
  ToastOverlay::Enqueue("long one", true);
  ToastOverlay::Enqueue("short one", false);
  EXPECT_EQ(ToastOverlay::Showing(), "long one");
  EXPECT_EQ(ToastOverlay::Waiting(), 1);
  // A long toast lasts 3.5 s: it still shows at 3.49 and is gone at 3.51. The short one that
  // follows has 2 s of its own, counted from when it comes up, not from when it was queued.
  ToastOverlay::Advance(3.49);
  EXPECT_EQ(ToastOverlay::Showing(), "long one");
  ToastOverlay::Advance(0.02);
  EXPECT_EQ(ToastOverlay::Showing(), "short one");
  ToastOverlay::Advance(1.99);
  EXPECT_EQ(ToastOverlay::Showing(), "short one");
  ToastOverlay::Advance(0.02);
  EXPECT_FALSE(ToastOverlay::Showing().has_value());
}

TEST_F(ToastOverlayTest, AToastFadesInAndOut) {
  ToastOverlay::Enqueue("fade", false);
  EXPECT_FLOAT_EQ(ToastOverlay::ShowingAlpha(), 0.0f);
  ToastOverlay::Advance(0.1);
  // Half opacity at 0.1 s fits a linear fade in over 0.2 s; half with 0.2 s left, below, fits a
  // slower fade out over 0.4 s.
  EXPECT_NEAR(ToastOverlay::ShowingAlpha(), 0.5f, 1e-4f);
  ToastOverlay::Advance(0.9);
  EXPECT_FLOAT_EQ(ToastOverlay::ShowingAlpha(), 1.0f);
  ToastOverlay::Advance(0.8);  // 0.2 s left of 2 s
  EXPECT_NEAR(ToastOverlay::ShowingAlpha(), 0.5f, 1e-4f);
}

TEST_F(ToastOverlayTest, AtMostFiveToastsWaitAsOnAndroid) {
  engine::LogCapture log;
  for (int i = 0; i < 8; ++i) ToastOverlay::Enqueue("t" + std::to_string(i), false);
  // The toast on show counts towards the five: t0 shows, t1 to t4 wait, and t5 to t7 are turned
  // away and do not reach the history.
  EXPECT_EQ(ToastOverlay::Waiting(), 4);
  EXPECT_EQ(ToastOverlay::History().size(), 5u);
  for (int i = 5; i < 8; ++i) {
    const std::string line = "Toast not shown, 5 toasts are already queued (short, 2 characters): t" + std::to_string(i);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, line)) << "the dropped toast keeps its text: " << line;
  }
}

TEST_F(ToastOverlayTest, TheHistoryKeepsOnlyTheLatestToasts) {
  // Ten more than fit, so t0 to t9 are pushed out. Without the Advance in the loop the queue would
  // fill up and later toasts would be dropped instead.
  const size_t made = ToastOverlay::kHistoryKept + 10;
  for (size_t i = 0; i < made; ++i) {
    ToastOverlay::Enqueue("t" + std::to_string(i), false);
    ToastOverlay::Advance(2.01);  // each one shown and gone before the next
  }
  const auto& h = ToastOverlay::History();
  ASSERT_EQ(h.size(), ToastOverlay::kHistoryKept) << "a long session must not grow the history";
  EXPECT_EQ(h.front(), "t10") << "the oldest kept is the first one not forgotten";
  EXPECT_EQ(h.back(), "t" + std::to_string(made - 1));
}

TEST_F(ToastOverlayTest, EveryToastIsLoggedWithItsLengthInCharacters) {
  engine::LogCapture log;
  ToastOverlay::Enqueue("Not enough fish coins", false);
  ToastOverlay::Enqueue("Café ✓", true);  // 6 characters in 9 bytes
  EXPECT_TRUE(log.Contains("Toast (short, 21 characters): Not enough fish coins"));
  EXPECT_TRUE(log.Contains("Toast (long, 6 characters): Café ✓"));
}

// Draws into a software surface and looks for the dark pill and the white text.
TEST_F(ToastOverlayTest, ThePillIsDrawnNearTheBottomWithItsText) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(surf, nullptr);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  ASSERT_NE(r, nullptr);
  // This background is neither under 60 nor over 230 in all three channels, so it counts as
  // neither pill nor text.
  SDL_SetRenderDrawColor(r, 200, 120, 40, 255);
  SDL_RenderClear(r);
  ToastOverlay::Enqueue("Not enough fish coins", true);
  ToastOverlay::Advance(1.0);
  ToastOverlay::Draw(r);
  SDL_RenderPresent(r);

  auto pixel = [&](int x, int y) {
    Uint32 p = static_cast<Uint32*>(surf->pixels)[y * (surf->pitch / 4) + x];
    Uint8 cr, cg, cb, ca;
    SDL_GetRGBA(p, surf->format, &cr, &cg, &cb, &ca);
    return SDL_Color{cr, cg, cb, ca};
  };
  int dark = 0, bright = 0, darkTop = 960, darkBottom = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      SDL_Color c = pixel(x, y);
      if (c.r < 60 && c.g < 60 && c.b < 60) {
        ++dark;
        darkTop = std::min(darkTop, y);
        darkBottom = std::max(darkBottom, y);
      }
      if (c.r > 230 && c.g > 230 && c.b > 230) ++bright;
    }
  // With no dark pixel darkTop stays 960 and darkBottom 0, which would pass both position checks,
  // so this count is what proves a pill was drawn.
  EXPECT_GT(dark, 3000) << "the pill";
  EXPECT_GT(darkTop, 700) << "near the bottom";
  EXPECT_LT(darkBottom, 900);
  EXPECT_GT(bright, 100) << "the text";
  SDL_Color corner = pixel(0, 959);
  EXPECT_EQ(corner.r, 200) << "nothing drawn outside the pill";
  engine::TextCache::Forget(r);  // its texts go with it
  // The renderer draws into surf, so it goes before the surface does.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
}

TEST(DeviceProfileTest, TheDeviceFlagPicksTheProfileAndTheEditorIsNotAndroid) {
  struct Case {
    const char* flag;
    const char* profile;
    bool android;
  };
  for (Case c : {Case{"tv", "tv", true}, Case{"amazon-tv", "amazon-tv", true}, Case{"editor", "editor", false},
                 Case{"toaster", "phone", true}}) {
    engine::CommandLine::Clear();
    engine::CommandLine::Set("--device", c.flag);
    engine::LogCapture log;
    Install();
    // Install reads the flag; an unknown name such as toaster falls back to phone and is the only
    // case that logs the warning.
    EXPECT_EQ(CurrentProfile().name, c.profile);
    EXPECT_EQ(engine::AppInfo::isAndroid(), c.android);
    EXPECT_EQ(log.ContainsFragment("Unknown device profile"), std::string(c.flag) == "toaster");
  }
  engine::CommandLine::Clear();
  SetProfile(*ProfileNamed("phone"));
}

TEST(JavaBridgeTest, UnknownMembersAndTheEditorGiveErrorsNotValues) {
  SetProfile(*ProfileNamed("phone"));
  JavaClass build("android.os.Build");
  EXPECT_EQ(build.GetStatic("MODEL").asString(), "Orbit Phone 1");
  EXPECT_FALSE(build.GetStatic("SERIAL_NUMBER").ok());
  EXPECT_FALSE(JavaClass("android.nope.Missing").GetStatic("X").ok());
  EXPECT_FALSE(JavaBridge::CurrentActivity().Call("finishAffinity").ok());
  JavaResult badArgs = JavaBridge::CurrentActivity().Call("getPackageManager").object().Call("hasSystemFeature", {7});
  EXPECT_FALSE(badArgs.ok());
  EXPECT_TRUE(JavaBridge::CurrentActivity().Call("getApplicationContext").object().Call("getSystemService",
                                                                                       {std::string("wifi")}).isNull());
  SetProfile(*ProfileNamed("editor"));
  EXPECT_TRUE(JavaBridge::CurrentActivity().isNull());
  // build was made under the phone profile, yet it fails now: the profile is looked up at the
  // call, not held by the object.
  EXPECT_FALSE(build.GetStatic("MANUFACTURER").ok());
  SetProfile(*ProfileNamed("phone"));
}

}  // namespace
}  // namespace sdk::android
