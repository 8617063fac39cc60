/*
 * Checks the analytics module through the file it writes: events go in through LogEvent, and the
 * tests read them back as one JSON document per line. The fixture points the data directory at a
 * scratch directory, so each test works on files of its own. The dependency check needs only
 * frames of the engine loop to deliver its answer.
 */
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/loop.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/utc_clock.h"
#include "support/test_support.h"

namespace sdk::analytics {
namespace {

class AnalyticsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllForTests();
    // ResetAllForTests leaves the data directory alone, so the old path is kept here and put back
    // in TearDown, before dir_ is destroyed and its directory removed.
    previous_ = engine::DataDir::Path();
    ASSERT_TRUE(engine::DataDir::Set(dir_.path()));
  }
  void TearDown() override {
    ResetAllForTests();
    engine::DataDir::Set(previous_);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::ifstream in(Analytics::LogFilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  TempDir dir_{"analytics"};
  std::string previous_;
};

TEST_F(AnalyticsTest, TheDependencyCheckAnswersAvailableOnALaterFrame) {
  std::vector<DependencyStatus> answers;
  Analytics::CheckDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
  EXPECT_TRUE(answers.empty());
  engine::Loop::Frame(1.0 / 60);
  engine::Loop::Frame(1.0 / 60);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], DependencyStatus::Available);
  EXPECT_STREQ(DependencyStatusName(answers[0]), "Available");
}

TEST_F(AnalyticsTest, EventsAreWrittenOnlyWhileCollectionIsOnAsJsonLinesWithIntegerParameters) {
  engine::FakeClock clock(engine::DateTime::FromParts(2026, 12, 23, 10, 11, 12));
  Analytics::LogEvent("offer_save_me", {{"score", 3}});
  EXPECT_FALSE(std::filesystem::exists(Analytics::LogFilePath())) << "collection is off at start";

  Analytics::SetCollectionEnabled(true);
  // 9000000000 is above the 32-bit range, so the value must travel as 64 bits all the way.
  Analytics::LogEvent("offer_save_me",
                      {{"play_time", 42}, {"score", 17}, {"planet_arrive_counter", 5}, {"fish", 9000000000LL}});
  Analytics::LogEvent("get_random_coins");
  Analytics::LogEvent("bad_\xff_name", {{"\xc3", -1}});  // never throws on stray bytes
  Analytics::LogEvent("");                               // dropped
  Analytics::SetCollectionEnabled(false);
  Analytics::LogEvent("offer_save_me", {{"score", 4}});

  auto lines = Lines();
  // Six calls leave three lines: the two made while collection was off and the one with the empty
  // name are gone, not queued for later.
  ASSERT_EQ(lines.size(), 3u);
  // ordered_json keeps keys as written; plain json would sort them and put fish first, and the
  // order compared below would be lost.
  std::vector<nlohmann::ordered_json> docs;
  for (const auto& l : lines) {
    auto doc = nlohmann::ordered_json::parse(l, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << l;
    docs.push_back(doc);
  }
  EXPECT_EQ(docs[0]["event"], "offer_save_me");
  EXPECT_EQ(docs[0]["time"], "2026-12-23T10:11:12.0000000Z");
  std::vector<std::pair<std::string, int64_t>> params;
  for (auto& [k, v] : docs[0]["params"].items()) {
    EXPECT_TRUE(v.is_number_integer()) << k;
    params.emplace_back(k, v.get<int64_t>());
  }
  EXPECT_EQ(params, (std::vector<std::pair<std::string, int64_t>>{
                        {"play_time", 42}, {"score", 17}, {"planet_arrive_counter", 5}, {"fish", 9000000000LL}}));
  EXPECT_EQ(docs[1]["event"], "get_random_coins");
  EXPECT_TRUE(docs[1]["params"].is_object() && docs[1]["params"].empty());
  EXPECT_EQ(docs[2]["params"].size(), 1u);
}

}  // namespace
}  // namespace sdk::analytics
