/*
 * Checks the static build settings and their override setters. The setters change state shared by
 * the whole process, so the test reads the development flag first and puts it back at the end.
 */
#include "engine/platform/app_info.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AppInfo, BuildSettingsWithOverrides) {
  EXPECT_EQ(AppInfo::productName(), "Orbit Cat");
  EXPECT_EQ(AppInfo::companyName(), "Vesk Games");
  EXPECT_FALSE(AppInfo::version().empty());
  EXPECT_GT(AppInfo::versionCode(), 0);
  EXPECT_TRUE(AppInfo::isAndroid()) << "the desktop build stands in for an Android device";

  const bool dev = AppInfo::isDevelopmentBuild();
  AppInfo::SetDevelopmentBuild(false);
  AppInfo::SetInfoChannel(false);
  EXPECT_FALSE(AppInfo::infoChannelEnabled());
  AppInfo::SetInfoChannel(true);
  EXPECT_TRUE(AppInfo::infoChannelEnabled());
  // Turns the channel off explicitly, so that the next check can pass only through the development
  // flag.
  AppInfo::SetInfoChannel(false);
  AppInfo::SetDevelopmentBuild(true);
  EXPECT_TRUE(AppInfo::infoChannelEnabled()) << "development builds write the info channel";
  AppInfo::SetPlatform(RuntimePlatform::Editor);
  EXPECT_TRUE(AppInfo::isEditor());
  AppInfo::SetPlatform(RuntimePlatform::Android);
  AppInfo::SetDevelopmentBuild(dev);
}

}  // namespace
}  // namespace engine
