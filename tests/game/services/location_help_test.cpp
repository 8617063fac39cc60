/*
 * Runs the country lookup against a local HTTP server and checks the region flags, the shared
 * user_country and the cache file it leaves behind. A test prepares the cache file, the answer at
 * /json and the language variables; Start then creates the component, and Settle runs frames until
 * no routine is left. A fresh cache takes effect inside Start itself, while a service answer or
 * the offline fallback needs Settle first. user_country is static and outlives the component, so
 * tests with several launches reset it, along with the engine loop, between rounds.
 */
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
    // The base set-up resets the command-line hosts, so UseHosts has to come after it.
    ServicesTest::SetUp();
    // The server is static and serves the whole test class; clearing it drops documents and hit
    // counts left by an earlier test.
    server_.Clear();
    UseHosts(server_.Url());
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the variable, and a null pointer must not reach std::string.
    const char* lang = std::getenv("LANG");
    savedLang_ = lang ? lang : "";
    // A fixed language keeps the offline fallback independent of the machine that runs the tests.
    SetLanguage("en_US.UTF-8");
  }
  void TearDown() override {
    ::setenv("LANG", savedLang_.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ServicesTest::TearDown();
  }

  // Removes the variables that outrank LANG, so that LANG alone decides. A test that wants LC_ALL
  // or LC_MESSAGES must set them after this call.
  static void SetLanguage(const char* lang) {
    ::setenv("LANG", lang, 1);
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
  }

  // Reads the fixture's fake clock, which stands still while frames run. That is why expected
  // timestamps can be compared to the exact second.
  static int64_t UnixNow() { return static_cast<int64_t>(engine::UtcClock::Now().ToUnixSeconds()); }

  // The facade's part: add the lookup and start it at once.
  LocationHelp* Start() {
    auto* go = engine::GameObject::Create("Facade", static_cast<engine::GameObject*>(nullptr));
    auto* loc = go->AddComponent<LocationHelp>();
    // With a fresh cache the flags are already set when this returns; otherwise they are settled
    // by later frames.
    loc->ManualStart();
    return loc;
  }

  // Runs frames until the lookup's request has been answered.
  static void Settle() { EXPECT_TRUE(RunUntilIdle()); }

  static inline LocalServer server_;
  std::string savedLang_;
};

// The limit is tried from both sides, at 23 and 25 hours. An age of -48 hours puts the timestamp
// two days ahead of the clock, and such a record must not count as young just because its age is
// below 24.
TEST_F(LocationHelpTest, ACacheYoungerThanADayIsUsedAtOnceAndAnOlderOneIsAskedAgain) {
  server_.Serve("/json", R"({"country":"US"})");
  struct Case {
    int64_t ageHours;
    bool asksService;
  };
  for (Case c : {Case{23, false}, Case{25, true}, Case{-48, true} /* written "in the future" */}) {
    // The cache says FR and the service says US, so the resulting country shows which of the two
    // was used. For 23 hours the timestamp lies 82800 seconds back.
    WriteFile(LocationHelp::LocationFileName,
              R"({"ip":"203.0.113.7","country":"FR","timestamp":")" + std::to_string(UnixNow() - c.ageHours * 3600) + "\"}");
    // Hits add up over the rounds, so the difference is what counts.
    const int hitsBefore = server_.Hits("/json");
    // Without this reset the country of the round before could satisfy the checks.
    LocationHelp::user_country.reset();
    auto* loc = Start();
    // No frame has run yet, so these checks hold only if the cache was applied synchronously.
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
  // GB and CH are outside the GDPR set while Norway is inside it, and the lower-case rows show
  // that matching ignores letter case. The served document says "eu":true even for US, so the
  // flags must come from the country alone.
  for (Case c : {Case{"FR", true, false}, Case{"GB", false, false}, Case{"CH", false, false}, Case{"US", false, true},
                 Case{"no", true, false}, Case{"us", false, true}, Case{"", false, false}}) {
    std::error_code ec;
    // A record left by the previous round would still be fresh and would keep the service from
    // being asked.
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
    // Scalars are stored as strings, 45.5 as "45.5" and true as "True", in the order received,
    // with the timestamp added last.
    EXPECT_EQ(ReadText(LocationHelp::LocationFileName),
              std::string(R"({"ip":"203.0.113.7","city":"Somewhere","country":")") + c.country +
                  R"(","lat":"45.5","eu":"True","timestamp":")" + std::to_string(UnixNow()) + "\"}");
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, AnExistingTimestampIsReplacedInPlace) {
  // The served timestamp stands first and means one second after the Unix epoch. Kept as it is, it
  // would make the new cache look decades old; a second key at the end would leave two of them.
  server_.Serve("/json", R"({"timestamp":"1","country":"DE"})");
  Start();
  Settle();
  EXPECT_EQ(ReadText(LocationHelp::LocationFileName),
            R"({"timestamp":")" + std::to_string(UnixNow()) + R"(","country":"DE"})");
}

TEST_F(LocationHelpTest, OfflineTheDeviceLanguageStandsInAndTheNextLaunchAsksAgain) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* country;
    bool gdpr, coppa;
  };
  // The language part stands in for a country: fr_FR gives "fr" and de_AT gives "de", not "at".
  // English and "C" give "US", so en_GB turns on COPPA rather than anything for Britain. The last
  // rows fix the precedence: LC_ALL over LC_MESSAGES over LANG.
  for (Case c : {Case{"", "", "en_GB.UTF-8", "US", false, true}, Case{"", "", "fr_FR.UTF-8", "fr", true, false},
                 Case{"", "", "de_AT.UTF-8", "de", true, false}, Case{"", "", "C", "US", false, true},
                 Case{"fr_FR.UTF-8", "", "en_US.UTF-8", "fr", true, false},
                 Case{"", "it_IT.UTF-8", "en_US.UTF-8", "it", true, false},
                 Case{"es_ES.UTF-8", "it_IT.UTF-8", "en_US.UTF-8", "es", true, false}}) {
    const std::string label = std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang;
    // Set again in each round, because the second half of the round points the hosts at the live
    // server.
    UseHosts(testing_support::kDeadHost);
    // Has to precede the two setenv calls below, since it removes the variables they set.
    SetLanguage(c.lang);
    ::setenv("LC_ALL", c.lcAll, 1);  // empty counts as unset
    ::setenv("LC_MESSAGES", c.lcMessages, 1);
    std::error_code ec;
    std::filesystem::remove(File(LocationHelp::LocationFileName), ec);
    LocationHelp::user_country.reset();
    LogCapture log;
    auto* loc = Start();
    Settle();
    EXPECT_TRUE(log.ContainsFragment("Failed to get location data: ")) << label;
    EXPECT_EQ(LocationHelp::user_country, c.country) << label;
    EXPECT_EQ(loc->isGdprRegion, c.gdpr) << label;
    EXPECT_EQ(loc->isCoppaRegion, c.coppa) << label;
    // The fallback record differs from a stored answer: region is null and the timestamp is a bare
    // number instead of a string.
    EXPECT_EQ(ReadText(LocationHelp::LocationFileName), std::string(R"({"country":")") + c.country +
                                                            R"(","region":null,"timestamp":)" + std::to_string(UnixNow()) +
                                                            "}");
    engine::Loop::ResetForTests();

    // The cached guess is not trusted for a day: the next launch asks the service again.
    server_.Clear();
    // BR is none of the fallback countries above, so it can only have come from the service.
    server_.Serve("/json", R"({"country":"BR"})");
    UseHosts(server_.Url());
    LocationHelp::user_country.reset();
    Start();
    // Checked before a frame runs: a fallback record accepted as a fresh cache would have set the
    // country inside Start.
    EXPECT_FALSE(LocationHelp::user_country.has_value()) << "not taken from the cached fallback, " << label;
    Settle();
    EXPECT_EQ(server_.Hits("/json"), 1) << label;
    EXPECT_EQ(LocationHelp::user_country, "BR") << label;
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, ACachedDocumentWithoutCountryLeavesBothFlagsOffAndNoCountry) {
  // The timestamp is the current second, so the record counts as fresh and is applied in Start
  // without a Settle.
  WriteFile(LocationHelp::LocationFileName, R"({"ip":"203.0.113.7","timestamp":")" + std::to_string(UnixNow()) + "\"}");
  auto* loc = Start();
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
  // Covers broken JSON, a document that is not an object, and timestamps that are missing, not
  // numeric, nested or too big: 23 digits exceed a 64-bit integer, which holds 19. The deep
  // nesting has to end in a warning instead of exhausting the stack, and the huge text is just
  // over 1 MiB.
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
    // The text is cut to 30 characters because two of the cases are far too long for a failure
    // message.
    EXPECT_TRUE(log.ContainsFragment(c.line)) << "cache: " << c.text.substr(0, 30);
    EXPECT_EQ(server_.Hits("/json"), hits + 1) << "cache: " << c.text.substr(0, 30);
    EXPECT_EQ(LocationHelp::user_country, "IT");
    engine::Loop::ResetForTests();
  }
}

TEST_F(LocationHelpTest, AnAnswerThatIsNotAnObjectWithAStringCountryCountsAsAFailedLookup) {
  // The French device's fallback is what applies; the answer itself is never stored.
  const std::string cases[] = {
      "<html>rate limited</html>",
      "",
      "\x93\x07garbage\xff",
      "42",
      "null",
      R"(["FR"])",
      R"({"ip":"203.0.113.7","bogon":true})",
      R"({"country":42})",
      R"({"country":null})",
      R"({"country":{"code":"FR"}})",
      R"({"country":"US","location":{"lat":1}})",
      testing_support::DeepNesting(50000),
      testing_support::HugeText(),
  };
  // The fallback is lower-case "fr" while the bodies carry upper-case "FR" or "US", so a country
  // wrongly taken from a body would show. The body with a nested location fails although its
  // country is a valid string, because a nested value spoils the whole answer.
  SetLanguage("fr_FR.UTF-8");
  for (const std::string& body : cases) {
    server_.Serve("/json", body);
    std::error_code ec;
    // Ensures that the text compared at the end of the round was written in this round.
    std::filesystem::remove(File(LocationHelp::LocationFileName), ec);
    LocationHelp::user_country.reset();
    LogCapture log;
    auto* loc = Start();
    Settle();
    EXPECT_TRUE(log.ContainsFragment("Failed to get location data: ")) << "body: " << body.substr(0, 30);
    EXPECT_EQ(LocationHelp::user_country, "fr") << "body: " << body.substr(0, 30);
    EXPECT_TRUE(loc->isGdprRegion) << "body: " << body.substr(0, 30);
    EXPECT_FALSE(loc->isCoppaRegion);
    EXPECT_EQ(ReadText(LocationHelp::LocationFileName),
              R"({"country":"fr","region":null,"timestamp":)" + std::to_string(UnixNow()) + "}")
        << "body: " << body.substr(0, 30);
    engine::Loop::ResetForTests();
  }
}

}  // namespace
}  // namespace game
