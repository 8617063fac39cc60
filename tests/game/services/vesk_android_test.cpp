/*
 * Checks the device queries, the advertising id, toasts and the info log channel on simulated
 * phone, TV, Amazon TV and editor devices. A test picks the device by setting a profile before the
 * call, and makes Java members fail or return null by registering their names with JavaBridge.
 * Results are read from return values, the toast overlay and the captured log. The fixture
 * restores the phone profile and the shipped-build flags before each test, so a test that names no
 * profile runs as a shipped build on a phone.
 */
#include "game/services/vesk_android.h"

#include <gtest/gtest.h>

#include "game/common/log.h"
#include "game/services/services_fixture.h"
#include "sdk/android/advertising_id.h"
#include "sdk/android/java_bridge.h"
#include "sdk/android/toast_overlay.h"

namespace game {
namespace {

using engine::AppInfo;
using engine::LogCapture;
using engine::LogLevel;
using sdk::android::DeviceProfile;
using sdk::android::JavaBridge;
using sdk::android::ProfileNamed;
using sdk::android::SetProfile;
using sdk::android::ToastOverlay;

class VeskAndroidTest : public testing_support::ServicesTest {
 protected:
  void TearDown() override {
    // Counted before the base tear-down resets the shared state, so the check sees what the test
    // itself left open.
    EXPECT_EQ(JavaBridge::LiveClassHandles(), 0) << "every Java class handle is released";
    ServicesTest::TearDown();
  }
  // The name must be one that ProfileNamed knows, since its result is dereferenced.
  static void Use(const char* profile) { SetProfile(*ProfileNamed(profile)); }
};

TEST_F(VeskAndroidTest, EachDeviceProfileAnswersTheQueries) {
  struct Case {
    const char* profile;
    bool tv, amazon;
    int versionCode;
  };
  // Off Android there is no package to ask, so the editor's version code is -1 instead of the
  // application's own.
  for (Case c : {Case{"phone", false, false, AppInfo::versionCode()}, Case{"tv", true, false, AppInfo::versionCode()},
                 Case{"amazon-tv", true, true, AppInfo::versionCode()}, Case{"editor", false, false, -1}}) {
    Use(c.profile);
    LogCapture log;
    EXPECT_EQ(VeskAndroid::IsPlayingOnTV(), c.tv) << c.profile;
    EXPECT_EQ(VeskAndroid::IsAmazonDevice(), c.amazon) << c.profile;
    EXPECT_EQ(VeskAndroid::GetAndroidVersionCode(), c.versionCode) << c.profile;
    // Compares both ways: the editor must log the failure and the other three profiles must not.
    EXPECT_EQ(log.ContainsFragment("IsAmazonDevice check failed: "), std::string(c.profile) == "editor")
        << "off Android the Java class cannot be reached";
  }
}

TEST_F(VeskAndroidTest, AmazonIsMatchedInAnyLetterCaseOnManufacturerOrElseBrand) {
  struct Case {
    const char* manufacturer;
    const char* brand;
    bool amazon;
  };
  // The whole value is compared, so "Amazon Inc" does not match. With "Vesk" as manufacturer, the
  // brand "amazon" still decides.
  for (Case c : {Case{"Amazon", "", true}, Case{"AMAZON", "x", true}, Case{"amazon", "", true}, Case{"", "AmAzOn", true},
                 Case{"Vesk", "amazon", true}, Case{"", "", false}, Case{"Amazon Inc", "", false},
                 Case{"Vesk", "vesk", false}}) {
    // Works on a copy, so changing the manufacturer and brand leaves the named profile as it was.
    DeviceProfile p = *ProfileNamed("tv");
    p.manufacturer = c.manufacturer;
    p.brand = c.brand;
    SetProfile(p);
    EXPECT_EQ(VeskAndroid::IsAmazonDevice(), c.amazon) << "'" << c.manufacturer << "' / '" << c.brand << "'";
  }
}

TEST_F(VeskAndroidTest, FailingJavaCallsLogTheirLineAndReturnTheNeutralValue) {
  // Registered before the profile is set and still in force afterwards. The failures stay for the
  // rest of the test, which does no harm because the blocks below exercise different members, and
  // the last one replaces the failure with a null.
  JavaBridge::FailMember("android.os.Build.BRAND", "java.lang.SecurityException: no");
  DeviceProfile p = *ProfileNamed("phone");
  SetProfile(p);
  {
    LogCapture log;
    // The phone's manufacturer is not Amazon, so the check goes on to the brand and meets the
    // failure there.
    EXPECT_FALSE(VeskAndroid::IsAmazonDevice());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IsAmazonDevice check failed: java.lang.SecurityException: no"));
  }
  JavaBridge::FailMember("android.content.pm.PackageManager.getPackageInfo", "NameNotFoundException: gone");
  {
    // A new capture per block keeps the lines of earlier failures out of the check.
    LogCapture log;
    EXPECT_EQ(VeskAndroid::GetAndroidVersionCode(), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to get version code: NameNotFoundException: gone"));
  }
  JavaBridge::FailMember("com.google.android.gms.ads.identifier.AdvertisingIdClient.getAdvertisingIdInfo",
                         "IOException: play services missing");
  {
    LogCapture log;
    EXPECT_FALSE(VeskAndroid::FetchAdID().has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error getting Advertising ID: IOException: play services missing"));
  }
  // A null result is a separate path from an exception: nothing was thrown, so the logged line
  // carries no Java message.
  JavaBridge::NullMember("com.google.android.gms.ads.identifier.AdvertisingIdClient.getAdvertisingIdInfo");
  {
    LogCapture log;
    EXPECT_FALSE(VeskAndroid::FetchAdID().has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to get Advertising ID."));
  }
}

TEST_F(VeskAndroidTest, TheAdvertisingIdIsMadeOncePerInstall) {
  const std::optional<std::string> id = VeskAndroid::FetchAdID();
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->size(), 36u);
  // Drops the id held in memory, so the next fetch has to find it in the file.
  sdk::android::AdvertisingId::ResetForTests();  // a new process
  EXPECT_EQ(VeskAndroid::FetchAdID(), id) << "read back from the data directory";

  // An invalid file is reported and replaced by a new id. The old one cannot return, because the
  // file was its only copy after the reset.
  WriteFile("advertising_id.txt", "garbage\n");
  sdk::android::AdvertisingId::ResetForTests();
  LogCapture log;
  auto fresh = VeskAndroid::FetchAdID();
  EXPECT_TRUE(log.ContainsFragment("holds no valid id"));
  EXPECT_NE(fresh, id);
  EXPECT_EQ(fresh->size(), 36u);
}

TEST_F(VeskAndroidTest, TheAdvertisingIdIsLoggedInDevelopmentBuildsAndIsAPlaceholderInTheEditor) {
  {
    LogCapture log;
    auto id = VeskAndroid::FetchAdID();
    EXPECT_FALSE(log.ContainsFragment("Google Advertising ID: ")) << "shipped build";
    AppInfo::SetDevelopmentBuild(true);
    // The id already exists by now, so the line is logged on a fetch and not just when the id is
    // made.
    id = VeskAndroid::FetchAdID();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Google Advertising ID: " + *id));
  }
  Use("editor");
  LogCapture log;
  EXPECT_EQ(VeskAndroid::FetchAdID(), "EDITOR ID. Check Real Device");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "EDITOR ID"));
}

TEST_F(VeskAndroidTest, ToastsShowOnAndroidAndOnlyLogInTheEditor) {
  VeskAndroid::ShowToast("No ad available right now", true);
  VeskAndroid::ShowToast("Not enough fish coins", false);
  // Toasts queue up: the first is on screen and the second waits behind it.
  EXPECT_EQ(ToastOverlay::Showing(), "No ad available right now");
  EXPECT_EQ(ToastOverlay::Waiting(), 1);

  // Empties the overlay first; otherwise a toast from the phone part would still be showing at the
  // last check.
  ToastOverlay::Clear();
  Use("editor");
  LogCapture log;
  VeskAndroid::ShowToast("Not enough fish coins", false);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "EDITOR: Not enough fish coins"));
  EXPECT_FALSE(ToastOverlay::Showing().has_value());
}

TEST_F(VeskAndroidTest, DebugToastsShowOnlyInDevelopmentBuilds) {
  LogCapture log;
  VeskAndroid::ShowToastDebug("Interstitial loaded", false);
  EXPECT_FALSE(ToastOverlay::Showing().has_value()) << "a shipped build shows nothing";
  EXPECT_TRUE(log.lines().empty()) << "and writes nothing";
  // The same call is repeated with nothing but this flag changed, so the flag alone accounts for
  // the difference.
  AppInfo::SetDevelopmentBuild(true);
  VeskAndroid::ShowToastDebug("Interstitial loaded", false);
  EXPECT_EQ(ToastOverlay::Showing(), "Interstitial loaded");
}

TEST_F(VeskAndroidTest, TheInfoChannelWritesNothingAndCallsNoProviderInAShippedBuild) {
  int calls = 0;
  // The provider overload puts off building the text until the channel is known to be open. The
  // counter proves that a closed channel never pays for it.
  auto provider = [&] {
    ++calls;
    return std::string("built");
  };
  LogCapture log;
  Log::Info("plain");
  Log::Info(provider);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(calls, 0);
  // The channel has its own switch; the build is still marked as shipped here.
  AppInfo::SetInfoChannel(true);
  Log::Info("plain");
  Log::Info(provider);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "plain"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "built"));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
