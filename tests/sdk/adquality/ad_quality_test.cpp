/*
 * Checks that AdQuality takes the first non-empty app key and keeps it: an empty key leaves it
 * unstarted, so the next call can still start it, while a later key is only logged.
 */
#include "sdk/adquality/ad_quality.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace sdk::adquality {
namespace {

TEST(AdQualityTest, StartsOnceWithTheAppKeyAndLogsWhatItIsTold) {
  AdQuality::ResetForTests();
  engine::LogCapture log;
  AdQuality::Initialize("");
  EXPECT_FALSE(AdQuality::isInitialized());
  AdQuality::Initialize("85460dcd5");
  AdQuality::Initialize("0000000ff");
  EXPECT_TRUE(AdQuality::isInitialized());
  EXPECT_EQ(AdQuality::appKey(), "85460dcd5");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[AdQuality] no app key given; not started."));
  EXPECT_TRUE(log.Contains("[AdQuality] started with app key 85460dcd5"));
  EXPECT_TRUE(log.Contains("[AdQuality] already started with app key 85460dcd5; ignoring 0000000ff"));
  // There is no fixture here, so the started state is dropped by hand.
  AdQuality::ResetForTests();
}

}  // namespace
}  // namespace sdk::adquality
