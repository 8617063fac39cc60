/*
 * Drives the static Mediation interface from start-up to its answer, and checks the privacy
 * settings it stores. The start-up test runs a table of app keys: each case resets the module,
 * installs a simulation, adds listeners, calls Initialize and then turns frames until the outcome
 * arrives. The settings test only writes and reads back, with no frames turned.
 */
#include "sdk/admediation/mediation.h"

#include "ads_fixture.h"

namespace sdk::admediation {
namespace {

using MediationTest = AdsTest;

TEST_F(MediationTest, InitAnswersOnceOnALaterFrameWithSuccessOrTheInitFailureCode) {
  struct Case {
    const char* appKey;
    bool failInit;
    const char* expected;
  };
  for (Case c : {Case{"85460dcd5", false, "success"}, Case{"85460DCD5", false, "failed 508"},
                 Case{"85460dc", false, "failed 508"}, Case{"", false, "failed 508"},
                 Case{"85460dcd5", true, "failed 508"}}) {
    SCOPED_TRACE(c.appKey);
    Mediation::ResetForTests();
    SimulationDef sim = Sim();
    sim.failInit = c.failInit;
    Mediation::Configure(sim);
    Log log;
    Mediation::OnInitSuccess.AddListener([&] { log.push_back("success"); });
    Mediation::OnInitFailed.AddListener([&](const AdError& e) { log.push_back("failed " + std::to_string(e.code)); });
    Mediation::Initialize(c.appKey, "user-1");
    EXPECT_TRUE(log.empty()) << "never inside the call";
    EXPECT_EQ(Mediation::initState(), InitState::Pending);
    Frames(3);  // 0.05 s of the 0.1 s
    EXPECT_TRUE(log.empty());
    // Thirteen frames in all make about 0.217 s, past the 0.1 s, so the first answer is in before
    // the second Initialize. The ten frames after it give a retry about 0.167 s.
    Frames(10);
    Mediation::Initialize(c.appKey, "user-1");  // ignored after success, tried again after a failure
    Frames(10);
    if (std::string(c.expected) == "success") {
      EXPECT_EQ(log, Log{"success"});
      EXPECT_TRUE(Mediation::isInitialized());
    } else {
      EXPECT_EQ(log, (Log{c.expected, c.expected}));
      EXPECT_EQ(Mediation::initState(), InitState::Failed);
    }
  }
}

TEST_F(MediationTest, PrivacySettingsAndTheAgentAreKeptAsTold) {
  EXPECT_FALSE(Mediation::consent().has_value());
  Mediation::SetConsent(false);
  Mediation::SetMetaData("is_child_directed", "true");
  Mediation::SetMetaData("is_child_directed", "false");
  Mediation::SetMetaData("do_not_sell", "true");
  Mediation::SetTrackNetworkState(true);
  // An empty optional compares unequal to false, so this passes only if the refusal was stored.
  EXPECT_EQ(Mediation::consent(), false);
  EXPECT_EQ(Mediation::metaData("is_child_directed"), "false");
  EXPECT_EQ(Mediation::metaData("do_not_sell"), "true");
  EXPECT_FALSE(Mediation::metaData("is_test_suite").has_value());
  EXPECT_TRUE(Mediation::trackNetworkState());
}

}  // namespace
}  // namespace sdk::admediation
