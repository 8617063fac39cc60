/*
 * Takes the remote settings store through whole launches against a local server and checks its
 * cache files, downloads, typed reads and eCPM floors. A launch waits one second, reads the cached
 * settings, downloads new ones if the hour is over, and then fetches the eCPM document, whose
 * address the settings may override. Quit destroys the objects, while cache files, preferences and
 * the fake clock carry over to the next launch of the same test. Tests that need no start-up flow
 * fill the store straight from a cache file through StoreWith.
 */
#include "game/services/vesk_remote_settings.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/services/services_fixture.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::TimeSpan;
using testing_support::LocalServer;
using Format = VeskRemoteSettings::AdFormat;

constexpr const char* kSettingsPath = "/remote/orbit_cat.json";
constexpr const char* kEcpmPath = "/remote/ecpm.json";
// An array holds one country's floors in the order rewarded, interstitial, banner, so "us" gives
// 1.5, 0.9 and 0.05. Two rows are broken on purpose: "br" is one element short and "xx" has text
// in the middle.
constexpr const char* kEcpmDoc = R"({"default":[0.3,0.2,0.02],"us":[1.5,0.9,0.05],"br":[0.4,0.25],"xx":[1,"cheap",3]})";

class RemoteSettingsTest : public testing_support::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Also sets the hit counts back to zero, which lets the tests compare them with absolute
    // numbers.
    server_.Clear();
    UseHosts(server_.Url());
  }

  // One launch: the store is created and its start-up flow runs to the end.
  VeskRemoteSettings* Launch() {
    VeskRemoteSettings::AutoLoad();
    auto* store = VeskRemoteSettings::Get();
    // Frames advance engine time by 1/60 s but sleep for just a millisecond, so the one-second
    // wait passes in a fraction of that in wall time. The returned pointer is good until Quit.
    EXPECT_TRUE(RunUntilIdle()) << "the start-up flow did not end";
    return store;
  }

  // Ends the launch as the process would: every object goes.
  static void Quit() { engine::Loop::ResetForTests(); }

  // A store that has read `doc` from its cache file, without the start-up flow.
  VeskRemoteSettings* StoreWith(const std::string& doc) {
    WriteFile(VeskRemoteSettings::CacheFileName, doc);
    VeskRemoteSettings::AutoLoad();
    auto* store = VeskRemoteSettings::Get();
    // Called directly and with no frame run, so the start-up flow has not moved and no download
    // can replace the document.
    store->LoadCachedSettings();
    EXPECT_TRUE(store->IsReady());
    return store;
  }

  static inline LocalServer server_;
};

TEST_F(RemoteSettingsTest, StartUpWaitsOneRealSecondThenReadsTheCacheAndFetchesBothDocuments) {
  // Cache, server and default hold 45, 90 and 120, so the 90 read at the end can only be the
  // downloaded value.
  WriteFile(VeskRemoteSettings::CacheFileName, R"({"reward_cooldown": 45})");
  server_.Serve(kSettingsPath, R"({"reward_cooldown": 90, "session_gap": 600})");
  server_.Serve(kEcpmPath, kEcpmDoc);
  LogCapture log;
  VeskRemoteSettings::AutoLoad();
  auto* store = VeskRemoteSettings::Get();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(engine::GameObject::Find("VeskRemoteSettings"), &store->gameObject());

  Frames(59);  // 0.98 s of real time
  EXPECT_FALSE(store->IsReady()) << "nothing is read before one second has passed";
  // With game time stopped, a wait on scaled time would never end and RunUntilIdle would give up
  // after its five seconds.
  engine::Time::timeScale = 0.0f;  // the wait counts real time, not game time
  ASSERT_TRUE(RunUntilIdle());
  // The scale is global state, so it is put back before the remaining checks.
  engine::Time::timeScale = 1.0f;

  // Keeps the flow's own lines in order. Warnings about missing keys are left out because they
  // depend on which keys the documents hold, not on the sequence.
  std::vector<std::string> flow;
  for (auto& l : log.lines())
    if (l.message.rfind("[RemoteSettings]", 0) == 0 && l.message.find("Missing") == std::string::npos)
      flow.push_back(l.message);
  EXPECT_EQ(flow, (std::vector<std::string>{
                      "[RemoteSettings] Loaded settings from cache.",
                      "[RemoteSettings] Fetching remote settings...",
                      "[RemoteSettings] Remote settings updated and timer reset.",
                      "[RemoteSettings] Fetching ECPM config...",
                      "[RemoteSettings] ECPM config fetched and cached.",
                  }));
  EXPECT_EQ(store->GetInt("reward_cooldown", 120), 90);
  // The body is cached exactly as received, spaces included, rather than written out again from
  // the parsed values.
  EXPECT_EQ(ReadText(VeskRemoteSettings::CacheFileName), R"({"reward_cooldown": 90, "session_gap": 600})");
  EXPECT_EQ(ReadText(VeskRemoteSettings::EcpmCacheFileName), kEcpmDoc);
  // The three times are equal because the fake clock does not move with the frames.
  EXPECT_EQ(engine::PreferenceStore::GetString("remote_settings_fetch_time"), "2026-12-23T10:00:00.0000000Z");
  EXPECT_EQ(engine::PreferenceStore::GetString("remote_settings_timer"), "2026-12-23T10:00:00.0000000Z");
  EXPECT_EQ(engine::PreferenceStore::GetString("ecpm_fetch_time"), "2026-12-23T10:00:00.0000000Z");
  EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", Format::Interstitial), 0.9f);
}

TEST_F(RemoteSettingsTest, TheNextLaunchUsesTheCacheWithinTheHourAndDownloadsAfterIt) {
  server_.Serve(kSettingsPath, R"({"reward_cooldown": 90})");
  server_.Serve(kEcpmPath, kEcpmDoc);
  Launch();
  Quit();
  ASSERT_EQ(server_.Hits(kSettingsPath), 1);

  struct Case {
    TimeSpan later;
    int settingsDownloads;
  };
  // The advances add up: the second launch comes 59 minutes after the download and the third 61
  // minutes after it. The second launch downloads no settings and so does not renew the hour; if
  // it did, the third would still be using the cache.
  for (Case c : {Case{TimeSpan::FromMinutes(59), 1}, Case{TimeSpan::FromMinutes(2), 2}}) {
    clock_.Advance(c.later);
    LogCapture log;
    auto* store = Launch();
    EXPECT_EQ(server_.Hits(kSettingsPath), c.settingsDownloads) << "after " << c.later.TotalMinutes() << " more minutes";
    // A count still at 1 means this launch made no settings request, and exactly then the cache
    // line must appear.
    EXPECT_EQ(log.Contains("[RemoteSettings] Using cached data (within 1 hour)."), c.settingsDownloads == 1);
    EXPECT_EQ(store->GetInt("reward_cooldown", 120), 90);
    Quit();
  }
  // Three launches make three requests, since the hour applies to the settings alone.
  EXPECT_EQ(server_.Hits(kEcpmPath), 3) << "the eCPM document is fetched at every launch";
}

TEST_F(RemoteSettingsTest, WithNoCacheAndNoNetworkEveryReadGivesItsDefaultWithItsWarning) {
  UseHosts(testing_support::kDeadHost);
  LogCapture log;
  auto* store = Launch();
  // Neither a cache nor a download has supplied a document, so the store stays unready although
  // its flow has ended.
  EXPECT_FALSE(store->IsReady());
  EXPECT_TRUE(log.ContainsFragment("[RemoteSettings] Download failed: "));
  EXPECT_TRUE(log.ContainsFragment("[RemoteSettings] Failed to fetch ECPM config: "));

  // Drops the start-up lines, so what follows is matched against the reads alone.
  log.Clear();
  EXPECT_FLOAT_EQ(store->GetFloat("speed", 0.25f), 0.25f);
  EXPECT_EQ(store->GetInt("reward_cooldown", 120), 120);
  EXPECT_FALSE(store->GetBool("use_conditional", false));
  EXPECT_TRUE(store->GetBool("ads_default", true));
  EXPECT_EQ(store->GetString("ecpm_config_url", "none"), "none");
  EXPECT_FALSE(store->HasKey("reward_cooldown"));
  for (const char* line : {"[RemoteSettings] Missing float key: speed, using default: 0.25",
                           "[RemoteSettings] Missing int key: reward_cooldown, using default: 120",
                           "[RemoteSettings] Missing bool key: use_conditional, using default: False",
                           "[RemoteSettings] Missing bool key: ads_default, using default: True",
                           "[RemoteSettings] Missing string key: ecpm_config_url, using default: none"})
    EXPECT_TRUE(log.Contains(LogLevel::Warning, line)) << line;

  // Without an eCPM document the built-in floors apply: 0.25 rewarded, 0.15 interstitial, 0.01
  // banner, and 0 for a format outside the enum. The country plays no part here, so a missing one
  // is fine.
  EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", Format::Rewarded), 0.25f);
  EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", Format::Interstitial), 0.15f);
  EXPECT_FLOAT_EQ(store->GetEcpmFloor(std::nullopt, Format::Banner), 0.01f);
  EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", static_cast<Format>(7)), 0.0f);
  // The four calls above log one line apiece, the unknown format included.
  EXPECT_EQ(log.Count("ECPM config not loaded yet. Use fallback"), 4);
}

TEST_F(RemoteSettingsTest, AnUnreadableCacheFileIsReportedAndTheStoreDownloads) {
  server_.Serve(kSettingsPath, R"({"session_gap": 42})");
  server_.Serve(kEcpmPath, kEcpmDoc);
  // Valid JSON is not enough: an array, a string and null are refused because the top level must
  // be an object. The binary case passes its length, since its zero byte would otherwise end the
  // string after two characters.
  const std::string cases[] = {"", "{\"a\":", "not json at all", "[1,2,3]", "\"text\"", "null",
                               std::string("\xff\xfe\x00{", 4), testing_support::DeepNesting(100000),
                               testing_support::HugeText()};
  for (const std::string& bad : cases) {
    WriteFile(VeskRemoteSettings::CacheFileName, bad);
    // Forgets the fetch time of the round before. Within the hour the store would not download,
    // and the served 42 would never arrive.
    engine::PreferenceStore::DeleteAll();
    LogCapture log;
    auto* store = Launch();
    EXPECT_TRUE(log.ContainsFragment("[RemoteSettings] Failed to load cache: ")) << "cache: " << bad.substr(0, 20);
    EXPECT_EQ(store->GetInt("session_gap", 300), 42) << "downloaded after a bad cache: " << bad.substr(0, 20);
    Quit();
  }
}

TEST_F(RemoteSettingsTest, ADownloadThatIsNotAJsonObjectKeepsThePreviousSettingsAndTheCacheFile) {
  const std::string good = R"({"reward_cooldown": 33})";
  server_.Serve(kEcpmPath, kEcpmDoc);
  const std::string bodies[] = {"<html>oops</html>", "", "[1,2]", "42", "null", "{\"a\":1",
                                testing_support::DeepNesting(5000), testing_support::HugeText()};
  for (const std::string& body : bodies) {
    // Written anew in each round, so every bad body meets the same good settings.
    WriteFile(VeskRemoteSettings::CacheFileName, good);
    engine::PreferenceStore::DeleteAll();  // the hour is over
    server_.Serve(kSettingsPath, body);
    LogCapture log;
    auto* store = Launch();
    // A body over 1 MiB is refused by the download itself and never reaches the parser, hence the
    // different message. The 5000 nested levels take just 10000 bytes, so they do reach it.
    const bool tooLarge = body.size() > (1 << 20);
    EXPECT_TRUE(log.ContainsFragment(tooLarge ? "[RemoteSettings] Download failed: " : "[RemoteSettings] Parse error: "))
        << "body: " << body.substr(0, 20);
    EXPECT_EQ(store->GetInt("reward_cooldown", 120), 33) << "body: " << body.substr(0, 20);
    EXPECT_EQ(ReadText(VeskRemoteSettings::CacheFileName), good) << "body: " << body.substr(0, 20);
    // No time is recorded for a failed download, so the failure does not start a new hour and the
    // next launch asks again.
    EXPECT_FALSE(engine::PreferenceStore::HasKey("remote_settings_fetch_time"));
    Quit();
  }
}

TEST_F(RemoteSettingsTest, TypedReadsConvertWhatTheyCanAndOtherwiseGiveTheDefaultNamingTheKey) {
  auto* store = StoreWith(R"({"i": 5, "f": 1.5, "g": 2.5, "b": true, "s": "hello", "si": " 12 ", "sf": "0.75",
                              "sb": "False", "zero": 0, "word": "abc", "big": 1e20, "neg": -7, "nul": null,
                              "obj": {"x": 1}, "arr": [1]})");
  LogCapture log;
  EXPECT_EQ(store->GetInt("i", 0), 5);
  // The two halves go to the same even number: 1.5 rounds up to 2 and 2.5 rounds down to 2.
  EXPECT_EQ(store->GetInt("f", 0), 2) << "to nearest, halves to even";
  EXPECT_EQ(store->GetInt("g", 0), 2);
  // Blanks around a number in text are ignored.
  EXPECT_EQ(store->GetInt("si", 0), 12);
  EXPECT_EQ(store->GetInt("b", 0), 1);
  EXPECT_EQ(store->GetInt("neg", 0), -7);
  EXPECT_FLOAT_EQ(store->GetFloat("i", 0), 5.0f);
  EXPECT_FLOAT_EQ(store->GetFloat("sf", 0), 0.75f);
  EXPECT_TRUE(store->GetBool("i", false));
  EXPECT_FALSE(store->GetBool("zero", true));
  EXPECT_FALSE(store->GetBool("sb", true));
  EXPECT_EQ(store->GetString("s", ""), "hello");
  EXPECT_EQ(store->GetString("i", ""), "5");
  EXPECT_EQ(store->GetString("f", ""), "1.5");
  // Booleans become text with a capital letter, the same form the warnings use.
  EXPECT_EQ(store->GetString("b", ""), "True");
  // The streamed message is evaluated only when the check fails, and then the log has at least one
  // line, so taking the first is valid.
  EXPECT_TRUE(log.lines().empty()) << "convertible values read without a warning; first: " << log.lines()[0].message;

  struct Bad {
    std::function<bool()> readsDefault;
    const char* line;
  };
  // A value that cannot be converted gives the default, and the warning quotes it as compact JSON.
  // 1e20 is beyond the range of an int. "0.75" is refused as an int although the number 1.5 is
  // rounded, because text has to spell a whole number. Objects and arrays do not turn into
  // strings.
  const Bad bad[] = {
      {[&] { return store->GetInt("word", 7) == 7; }, "[RemoteSettings] Unreadable int key: word (\"abc\"), using default: 7"},
      {[&] { return store->GetInt("big", 7) == 7; }, "[RemoteSettings] Unreadable int key: big (1e+20), using default: 7"},
      {[&] { return store->GetInt("sf", 7) == 7; }, "[RemoteSettings] Unreadable int key: sf (\"0.75\"), using default: 7"},
      {[&] { return store->GetFloat("word", 0.5f) == 0.5f; },
       "[RemoteSettings] Unreadable float key: word (\"abc\"), using default: 0.5"},
      {[&] { return store->GetFloat("obj", 0.5f) == 0.5f; },
       "[RemoteSettings] Unreadable float key: obj ({\"x\":1}), using default: 0.5"},
      {[&] { return store->GetBool("word", true); }, "[RemoteSettings] Unreadable bool key: word (\"abc\"), using default: True"},
      {[&] { return store->GetString("nul", "d") == "d"; }, "[RemoteSettings] Unreadable string key: nul (null), using default: d"},
      {[&] { return store->GetString("arr", "d") == "d"; }, "[RemoteSettings] Unreadable string key: arr ([1]), using default: d"},
  };
  for (const Bad& b : bad) {
    // Cleared so that a warning from an earlier row cannot satisfy this one.
    log.Clear();
    EXPECT_TRUE(b.readsDefault()) << b.line;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, b.line)) << "expected: " << b.line << "\nlogged: "
                                                          << (log.lines().empty() ? "" : log.lines()[0].message);
  }
}

TEST_F(RemoteSettingsTest, EcpmFloorsByCountryWithTheirFallbacks) {
  server_.Serve(kSettingsPath, "{}");
  server_.Serve(kEcpmPath, kEcpmDoc);
  auto* store = Launch();
  struct Case {
    std::optional<std::string> country;
    Format format;
    float floor;
    const char* warning;  // or null
  };
  // Country codes are looked up in lower case, and one that is absent, or none at all, uses the
  // "default" row. A short array is refused as a whole: "br" gives 0 even for rewarded, though it
  // has an element there. In "xx" just the requested element has to be a number, so banner still
  // reads 3 while interstitial fails.
  const Case cases[] = {
      {"US", Format::Rewarded, 1.5f, nullptr},
      {"us", Format::Banner, 0.05f, nullptr},
      {"DE", Format::Interstitial, 0.2f, nullptr},  // not in the document: "default"
      {std::nullopt, Format::Rewarded, 0.3f, nullptr},
      {"BR", Format::Rewarded, 0.0f, "ECPM array missing or invalid for country 'br'"},
      {"xx", Format::Interstitial, 0.0f, "[ECPM] Failed to parse: element 1 of 'xx' is not a number"},
      {"xx", Format::Banner, 3.0f, nullptr},
      {"US", static_cast<Format>(3), 0.0f, "[ECPM] Failed to parse: ad format 3 is beyond the array of 'us'"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FLOAT_EQ(store->GetEcpmFloor(c.country, c.format), c.floor) << c.country.value_or("<none>");
    if (c.warning) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.warning;
    } else {
      EXPECT_TRUE(log.lines().empty()) << c.country.value_or("<none>") << ": " << log.lines()[0].message;
    }
  }
}

TEST_F(RemoteSettingsTest, AFailedOrGarbageEcpmDownloadFallsBackToTheCacheFile) {
  server_.Serve(kSettingsPath, "{}");
  // The cached 0.5 differs from the built-in 0.25 and from the served 0.9, so the floor shows
  // where it came from.
  const std::string cached = R"({"default":[0.5,0.4,0.03]})";
  struct Case {
    int status;
    std::string body;
    bool withCache;
    float rewarded;  // floor after the launch
  };
  // An error status, a body that is not JSON, a top-level array, deep nesting and an oversized
  // body are treated alike: the cache file is used if there is one, otherwise the built-in floors.
  const Case cases[] = {
      {500, "", true, 0.5f},
      {500, "", false, 0.25f},  // no document for the whole run: the fallbacks
      {200, "<html>", true, 0.5f},
      {200, testing_support::DeepNesting(3000), true, 0.5f},
      {200, "[0.9,0.9,0.9]", false, 0.25f},
      {200, testing_support::HugeText(), true, 0.5f},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // Without this the rows that want no cache would find the file of the round before.
    std::filesystem::remove(File(VeskRemoteSettings::EcpmCacheFileName), ec);
    if (c.withCache) WriteFile(VeskRemoteSettings::EcpmCacheFileName, cached);
    server_.Serve(kEcpmPath, c.body, c.status);
    LogCapture log;
    // The preferences are kept between rounds, so later launches fall within the hour for the
    // settings. The eCPM document is requested all the same.
    auto* store = Launch();
    EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", Format::Rewarded), c.rewarded) << c.body.substr(0, 10);
    EXPECT_EQ(log.Contains("[RemoteSettings] Loaded ECPM config from cache."), c.withCache);
    if (c.withCache) {
      // A failed download must not overwrite the last good document.
      EXPECT_EQ(ReadText(VeskRemoteSettings::EcpmCacheFileName), cached);
    }
    EXPECT_FALSE(engine::PreferenceStore::HasKey("ecpm_fetch_time")) << "no successful download";
    Quit();
  }
}

TEST_F(RemoteSettingsTest, AGarbageEcpmCacheFileIsNotUsed) {
  server_.Serve(kSettingsPath, "{}");
  // The failing status forces the store back to its cache file, which is what this test spoils.
  server_.Serve(kEcpmPath, "", 503);
  for (const std::string& bad : {std::string("garbage"), std::string(""), testing_support::DeepNesting(200)}) {
    WriteFile(VeskRemoteSettings::EcpmCacheFileName, bad);
    LogCapture log;
    auto* store = Launch();
    // The garbage is reported and then ignored, which leaves the built-in banner floor of 0.01.
    EXPECT_TRUE(log.ContainsFragment("[RemoteSettings] Failed to read cached ECPM config: ")) << bad.substr(0, 10);
    EXPECT_FLOAT_EQ(store->GetEcpmFloor("US", Format::Banner), 0.01f);
    Quit();
  }
}

TEST_F(RemoteSettingsTest, TheEcpmAddressComesFromTheSettingsUnlessItIsNotHttp) {
  // The two documents give floors of 2 and 1, so the floor read later tells which address was
  // used. "fr" is in neither, so the "default" row answers.
  server_.Serve("/floors/v2.json", R"({"default":[2,2,2]})");
  server_.Serve(kEcpmPath, R"({"default":[1,1,1]})");
  struct Case {
    std::string setting;
    float floor;
    bool refused;
  };
  const Case cases[] = {
      {"", 1.0f, false},
      {server_.Url() + "/floors/v2.json", 2.0f, false},
      {"file:///etc/passwd", 1.0f, true},
      {"ftp://127.0.0.1/ecpm.json", 1.0f, true},
      {"javascript:alert(1)", 1.0f, true},
  };
  for (const Case& c : cases) {
    // The address is pasted into the JSON unescaped, which works because none of the settings
    // contains a quote or a backslash.
    server_.Serve(kSettingsPath, "{\"ecpm_config_url\": \"" + c.setting + "\"}");
    // Ends the hour, so this round's settings are downloaded; otherwise the cached address of the
    // round before would be used again.
    engine::PreferenceStore::DeleteAll();
    LogCapture log;
    auto* store = Launch();
    EXPECT_FLOAT_EQ(store->GetEcpmFloor("fr", Format::Rewarded), c.floor) << c.setting;
    // A refused scheme is logged, and the store then fetches from the standard address, hence the
    // floor of 1.
    EXPECT_EQ(log.ContainsFragment("[RemoteSettings] Refused ecpm_config_url"), c.refused) << c.setting;
    Quit();
  }
}

TEST_F(RemoteSettingsTest, TheSettingsAddressIsTheProductKeyOnTheRemoteConfigHost) {
  VeskRemoteSettings::AutoLoad();
  EXPECT_EQ(VeskRemoteSettings::Get()->GetRemoteSettingsUrl(), server_.Url() + "/remote/orbit_cat.json");
  EXPECT_EQ(GameConfig::URLs().size(), 9u);
  // The table takes its host from the command line, and for that reason UseHosts rebuilds it after
  // changing the host.
  for (auto& [key, url] : GameConfig::URLs()) EXPECT_EQ(url, server_.Url() + "/remote/" + key + ".json");
}

TEST_F(RemoteSettingsTest, ADevelopmentBuildAlwaysDownloads) {
  // Set after the fixture's set-up, which marks the build as shipped.
  engine::AppInfo::SetDevelopmentBuild(true);
  server_.Serve(kSettingsPath, R"({"reward_cooldown": 5})");
  server_.Serve(kEcpmPath, kEcpmDoc);
  Launch();
  Quit();
  // Five minutes are well within the hour, so a shipped build would have used its cache here.
  clock_.Advance(TimeSpan::FromMinutes(5));
  LogCapture log;
  Launch();
  EXPECT_TRUE(log.Contains("Reset timer for test mode."));
  EXPECT_FALSE(log.Contains("[RemoteSettings] Using cached data (within 1 hour)."));
  EXPECT_EQ(server_.Hits(kSettingsPath), 2);
}

TEST_F(RemoteSettingsTest, DebugStatusReportsTheTimeLeftAndTheLastFetch) {
  server_.Serve(kSettingsPath, "{}");
  server_.Serve(kEcpmPath, kEcpmDoc);
  auto* store = Launch();
  // 15 minutes 30 seconds are 15.5 minutes, which leaves 60 - 15.5 = 44.5 of the hour.
  clock_.Advance(TimeSpan::FromSeconds(15 * 60 + 30));
  LogCapture log;
  store->DebugStatus();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[RemoteSettings] Time left before next fetch: 44.5 minutes\n"
                                           "Last fetch: 2026-12-23T10:00:00.0000000Z"))
      << (log.lines().empty() ? "" : log.lines()[0].message);
}

TEST_F(RemoteSettingsTest, ASecondStoreDestroysItselfAndTheFirstStaysInCharge) {
  VeskRemoteSettings::AutoLoad();
  auto* first = VeskRemoteSettings::Get();
  VeskRemoteSettings::AutoLoad();
  // The second store is removed in the course of a frame, so one has to run before the stores are
  // counted.
  engine::Loop::Frame(1.0 / 60);
  EXPECT_EQ(VeskRemoteSettings::Get(), first);
  int stores = 0;
  // Each comparison adds 0 or 1, so the sum is the number of root objects that carry a store.
  for (auto* go : engine::GameObject::AllRoots()) stores += go->GetComponent<VeskRemoteSettings>() != nullptr;
  EXPECT_EQ(stores, 1);
}

}  // namespace
}  // namespace game
