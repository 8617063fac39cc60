#include "game/services/location_help.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/services/services_fixture.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing_support::LocalServer;

class LocationHelpTest : public testing_support::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    server_.Clear();
    UseHosts(server_.Url());
    LocationHelp::user_country.reset();
    const char* lang = std::getenv("LANG");
    savedLang_ = lang ? lang : "";
    SetLanguage("en_US.UTF-8");
  }
  void TearDown() override {
    ::setenv("LANG", savedLang_.c_str(), 1);
    ServicesTest::TearDown();
  }

  static void SetLanguage(const char* lang) {
    ::setenv("LANG", lang, 1);
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
  }

  static int64_t UnixNow() { return static_cast<int64_t>(engine::UtcClock::Now().ToUnixSeconds()); }

  // The facade's part: add the lookup and start it at once.
  LocationHelp* Start() {
    auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
    auto* loc = go->AddComponent<LocationHelp>();
    loc->ManualStart();
    return loc;
  }

  // Runs frames until the lookup's request has been answered.
  static void Settle() { EXPECT_TRUE(RunUntilIdle()); }

  static inline LocalServer server_;
  std::string savedLang_;
};

TEST_F(LocationHelpTest, ACacheYoungerThanADayIsUsedAtOnceAndAnOlderOneIsAskedAgain) {
  server_.Serve("/json", R"({"country":"US"})");
  struct Case {
    int64_t ageHours;
    bool asksService;
  };
  for (Case c : {Case{23, false}, Case{25, true}, Case{-48, false} /* written "in the future" */}) {
    WriteFile(LocationHelp::LocationFileName,
              R"({"ip":"203.0.113.7","country":"FR","timestamp":")" + std::to_string(UnixNow() - c.ageHours * 3600) + "\"}");
    const int hitsBefore = server_.Hits("/json");
    LocationHelp::user_country.reset();
    auto* loc = Start();
    if (!c.asksService) {
      EXPECT_TRUE(loc->isGdprRegion) << "flags are set inside ManualStart from a fresh cache";
      EXPECT_EQ(LocationHelp::user_country, "FR");
    }
    Settle();
    EXPECT_EQ(server_.Hits("/json") - hitsBefore, c.asksService ? 1 : 0) << c.ageHours << " h old";
    EXPECT_EQ(LocationHelp::user_country, c.asksService ? "US" : "FR") << c.ageHours << " h old";
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, TheServiceAnswerSetsTheRegionFlagsAndIsCachedWithATimestamp) {
  struct Case {
    const char* country;
    bool gdpr, coppa;
  };
  for (Case c : {Case{"FR", true, false}, Case{"GB", false, false}, Case{"CH", false, false}, Case{"US", false, true},
                 Case{"no", true, false}, Case{"us", false, true}, Case{"", false, false}}) {
    std::error_code ec;
    std::filesystem::remove(File(LocationHelp::LocationFileName), ec);
    server_.Serve("/json", std::string(R"({"ip":"203.0.113.7","city":"Somewhere","country":")") + c.country +
                               R"(","lat":45.5,"eu":true})");
    LocationHelp::user_country.reset();
    LogCapture log;
    auto* loc = Start();
    Settle();
    EXPECT_EQ(loc->isGdprRegion, c.gdpr) << c.country;
    EXPECT_EQ(loc->isCoppaRegion, c.coppa) << c.country;
    EXPECT_EQ(LocationHelp::user_country, c.country) << "kept as received";
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Is GDPR Region: ") + (c.gdpr ? "True" : "False")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Is COPPA Region: ") + (c.coppa ? "True" : "False")));
    EXPECT_EQ(ReadText(LocationHelp::LocationFileName),
              std::string(R"({"ip":"203.0.113.7","city":"Somewhere","country":")") + c.country +
                  R"(","lat":"45.5","eu":"True","timestamp":")" + std::to_string(UnixNow()) + "\"}");
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, AnExistingTimestampIsReplacedInPlace) {
  server_.Serve("/json", R"({"timestamp":"1","country":"DE"})");
  Start();
  Settle();
  EXPECT_EQ(ReadText(LocationHelp::LocationFileName),
            R"({"timestamp":")" + std::to_string(UnixNow()) + R"(","country":"DE"})");
}

TEST_F(LocationHelpTest, OfflineTheDeviceLanguageStandsInAndIsCachedForADay) {
  UseHosts(testing_support::kDeadHost);
  struct Case {
    const char* lang;
    const char* country;
    bool gdpr, coppa;
  };
  for (Case c : {Case{"en_GB.UTF-8", "US", false, true}, Case{"fr_FR.UTF-8", "fr", true, false},
                 Case{"de_AT.UTF-8", "de", true, false}, Case{"C", "US", false, true}}) {
    SetLanguage(c.lang);
    std::error_code ec;
    std::filesystem::remove(File(LocationHelp::LocationFileName), ec);
    LocationHelp::user_country.reset();
    LogCapture log;
    auto* loc = Start();
    Settle();
    EXPECT_TRUE(log.ContainsFragment("Failed to get location data: ")) << c.lang;
    EXPECT_EQ(LocationHelp::user_country, c.country) << c.lang;
    EXPECT_EQ(loc->isGdprRegion, c.gdpr) << c.lang;
    EXPECT_EQ(loc->isCoppaRegion, c.coppa) << c.lang;
    EXPECT_EQ(ReadText(LocationHelp::LocationFileName), std::string(R"({"country":")") + c.country +
                                                            R"(","region":null,"timestamp":)" + std::to_string(UnixNow()) +
                                                            "}");
    engine::Loop::ResetForTests();

    // The fallback counts as a fresh answer for the next launch.
    LocationHelp::user_country.reset();
    Start();
    EXPECT_EQ(LocationHelp::user_country, c.country) << "from the cached fallback, " << c.lang;
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, ADocumentWithoutCountryLeavesBothFlagsOffAndNoCountry) {
  server_.Serve("/json", R"({"ip":"203.0.113.7","bogon":true})");
  auto* loc = Start();
  Settle();
  EXPECT_FALSE(loc->isGdprRegion);
  EXPECT_FALSE(loc->isCoppaRegion);
  EXPECT_FALSE(LocationHelp::user_country.has_value());
}

TEST_F(LocationHelpTest, ABadCacheFileIsReportedAndTheServiceIsAsked) {
  server_.Serve("/json", R"({"country":"IT"})");
  struct Case {
    std::string text;
    const char* line;  // a fragment of the warning
  };
  const Case cases[] = {
      {"{\"country\":", "Error parsing cached location data: "},
      {"[1,2,3]", "Error parsing cached location data: "},
      {R"({"country":"FR","timestamp":"yesterday"})", "Error parsing cached location data: timestamp"},
      {R"({"country":"FR","timestamp":"99999999999999999999999"})", "Error parsing cached location data: timestamp"},
      {R"({"country":"FR","timestamp":{"s":1}})", "Error parsing cached location data: "},
      {R"({"country":"FR"})", "Cached location data has no timestamp"},
      {"", "Cached location data is empty"},
      {testing_support::DeepNesting(100000), "Error parsing cached location data: "},
      {testing_support::HugeText(), "is larger than"},
  };
  for (const Case& c : cases) {
    WriteFile(LocationHelp::LocationFileName, c.text);
    const int hits = server_.Hits("/json");
    LocationHelp::user_country.reset();
    LogCapture log;
    Start();
    Settle();
    EXPECT_TRUE(log.ContainsFragment(c.line)) << "cache: " << c.text.substr(0, 30);
    EXPECT_EQ(server_.Hits("/json"), hits + 1) << "cache: " << c.text.substr(0, 30);
    EXPECT_EQ(LocationHelp::user_country, "IT");
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, AGarbageAnswerIsReportedAndLeavesTheFlagsOff) {
  struct Case {
    std::string body;
    const char* line;
  };
  const Case cases[] = {
      {"<html>rate limited</html>", "Error appending timestamp to JSON: "},
      {"", "Error appending timestamp to JSON: "},
      {R"({"country":{"code":"FR"}})", "Error appending timestamp to JSON: "},
      {testing_support::DeepNesting(50000), "Error appending timestamp to JSON: "},
      {testing_support::HugeText(), "Failed to get location data: "},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    server_.Serve("/json", c.body);
    std::error_code ec;
    std::filesystem::remove(File(LocationHelp::LocationFileName), ec);
    LocationHelp::user_country.reset();
    LogCapture log;
    auto* loc = Start();
    Settle();
    if (c.line) {
      EXPECT_TRUE(log.ContainsFragment(c.line)) << "body: " << c.body.substr(0, 30);
    }
    const bool tooLarge = c.body.size() > (1 << 20);
    EXPECT_EQ(loc->isGdprRegion, false);
    EXPECT_EQ(loc->isCoppaRegion, tooLarge) << "a failed download falls back to the English device";
    EXPECT_EQ(LocationHelp::user_country.has_value(), tooLarge) << "body: " << c.body.substr(0, 30);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Is GDPR Region: False"));
    engine::Loop::ResetForTests();
  }
  EXPECT_EQ(ReadText(LocationHelp::LocationFileName), R"({"timestamp":")" + std::to_string(UnixNow()) + "\"}")
      << "the JSON null answer is an empty document";
}

}  // namespace
}  // namespace game
