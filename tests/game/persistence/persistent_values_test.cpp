/*
 * Checks the persistent value types against the preference store: what a write leaves under a key,
 * and what an object returns when the entry is absent, valid or unusable. An int object keeps the
 * value it picked up earlier, while the time span test changes the store behind a live object and
 * expects the next read to follow. The fixture resets everything around each test, so keys used by
 * several tests start out absent. The last test writes from a forked child that exits without
 * closing the store, and the parent then reads the file.
 */
#include "game/persistence/persistent_values.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/platform/preference_store.h"
#include "engine/platform/utc_clock.h"
#include "game/persistence/persistent_resettable_timer.h"
#include "support/test_support.h"

namespace game {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::FakeClock;
using engine::PreferenceStore;
using engine::TimeSpan;

class PersistentValuesTest : public testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override { ResetAllForTests(); }
};

TEST_F(PersistentValuesTest, IntOnAnAbsentKeyReturnsItsDefaultAndWritesNothing) {
  PersistentInt first("user_age", 16);
  EXPECT_EQ(first.Value(), 16);
  EXPECT_FALSE(PreferenceStore::HasKey("user_age"));
  PersistentInt later("user_age", 3);
  EXPECT_EQ(later.Value(), 3) << "the key must still be absent for a later object";
}

TEST_F(PersistentValuesTest, IntObjectsOnOneKeyKeepSeparateCaches) {
  PersistentInt a("interstitial_count_hour", 0);
  // Both objects are built before anything is stored. The first b.Value() call comes after a's
  // write and still gives 0, so the entry is read at construction and not at the first Value call.
  PersistentInt b("interstitial_count_hour", 0);
  a.SetValue(4);
  EXPECT_EQ(a.Value(), 4);
  EXPECT_EQ(b.Value(), 0) << "b reads its cache, not the store";
  EXPECT_EQ(PreferenceStore::GetInt("interstitial_count_hour", -99), 4);
  b.SetValue(7);
  EXPECT_EQ(PreferenceStore::GetInt("interstitial_count_hour", -99), 7) << "the last write wins in the store";
  EXPECT_EQ(PersistentInt("interstitial_count_hour", 0).Value(), 7) << "a rebuilt object sees the store";
}

TEST_F(PersistentValuesTest, BoolIsTrueOnlyForAStoredOne) {
  struct Case {
    std::optional<int> stored;
    bool expected;
  };
  // An absent entry is nullopt. The values 2 and -1 rule out a plain nonzero test: exactly 1
  // counts as true.
  const Case cases[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    PreferenceStore::DeleteAll();
    if (c.stored) PreferenceStore::SetInt("seen_first_interstitial_a", *c.stored);
    EXPECT_EQ(PersistentBool("seen_first_interstitial_a").Value(), c.expected)
        << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
  }
  PersistentBool flag("seen_first_interstitial_a");
  flag.SetValue(true);
  EXPECT_EQ(PreferenceStore::GetInt("seen_first_interstitial_a", -9), 1);
  flag.SetValue(false);
  EXPECT_EQ(PreferenceStore::GetInt("seen_first_interstitial_a", -9), 0);
}

TEST_F(PersistentValuesTest, DateTimeRoundTripsTextAndKindOfEveryKind) {
  // The second argument sets the local offset to one hour, which is where +01:00 in the Local case
  // comes from.
  FakeClock clock(DateTime::FromParts(2026, 12, 23), TimeSpan::FromHours(1));
  // A tick is 100 ns, so 1234567 ticks add 0.1234567 s and fill all seven fraction digits;
  // rounding to milliseconds anywhere on the way would show.
  const int64_t ticks = DateTime::FromParts(2026, 12, 23, 10, 11, 12).Ticks() + 1234567;
  struct Case {
    DateTime value;
    const char* text;
  };
  const Case cases[] = {
      {DateTime(ticks, DateTimeKind::Utc), "2026-12-23T10:11:12.1234567Z"},
      {DateTime(ticks, DateTimeKind::Local), "2026-12-23T10:11:12.1234567+01:00"},
      {DateTime(ticks, DateTimeKind::Unspecified), "2026-12-23T10:11:12.1234567"},
      {DateTime::MinValue(), "0001-01-01T00:00:00.0000000"},
  };
  // The default of 5 ticks matches no case, so a failed parse that fell back to it could not pass
  // unnoticed.
  PersistentDateTime stamp("last_time_reward_was_seen", DateTime(5, DateTimeKind::Utc));
  for (const Case& c : cases) {
    stamp.SetValue(c.value);
    EXPECT_EQ(PreferenceStore::GetString("last_time_reward_was_seen"), c.text);
    DateTime back = stamp.Value();
    EXPECT_EQ(back.Ticks(), c.value.Ticks()) << c.text;
    EXPECT_EQ(back.Kind(), c.value.Kind()) << c.text;
  }
}

TEST_F(PersistentValuesTest, DateTimeReadsItsDefaultForAnythingUnusable) {
  const DateTime def(777, DateTimeKind::Utc);
  PersistentDateTime stamp("ecpm_fetch_time", def);
  EXPECT_EQ(stamp.Value().Ticks(), def.Ticks()) << "absent";
  // The third text has the right shape but month 13, and the last is a valid date with a tail, so
  // the whole text has to parse.
  for (const char* text : {"", "not a date", "2026-13-01T00:00:00.0000000Z", "2026-12-23T10:11:12.1234567Zjunk"}) {
    PreferenceStore::SetString("ecpm_fetch_time", text);
    EXPECT_EQ(stamp.Value().Ticks(), def.Ticks()) << '"' << text << '"';
    EXPECT_EQ(PreferenceStore::GetString("ecpm_fetch_time"), text) << "the bad entry stays until written";
  }
  PreferenceStore::DeleteKey("ecpm_fetch_time");
  PreferenceStore::SetInt("ecpm_fetch_time", 12);
  EXPECT_EQ(stamp.Value().Ticks(), def.Ticks()) << "an integer in the slot";
}

TEST_F(PersistentValuesTest, TimeSpanStoresFloatSecondsAndReadsThemBackToTheMillisecond) {
  const TimeSpan def = TimeSpan::FromSeconds(42);
  struct Case {
    TimeSpan written;
    float stored;
    TimeSpan read;
  };
  // A negative span is stored as it is and refused only on reading, while zero is a valid value.
  // Reading rounds to the nearest millisecond: 12,345,678 ticks are 1234.5678 ms and come back as
  // 1235 ms, and 4,000 ticks are 0.4 ms and come back as zero.
  const Case cases[] = {
      {TimeSpan::Zero(), 0.0f, TimeSpan::Zero()},
      {TimeSpan::FromSeconds(-5), -5.0f, def},
      {TimeSpan::FromMinutes(30), 1800.0f, TimeSpan::FromMinutes(30)},
      {TimeSpan::FromMilliseconds(1500), 1.5f, TimeSpan::FromMilliseconds(1500)},
      {TimeSpan::FromTicks(12'345'678), 1.2345678f, TimeSpan::FromMilliseconds(1235)},
      {TimeSpan::FromTicks(4'000), 0.0004f, TimeSpan::Zero()},
  };
  PersistentTimeSpan span("interstital_cooldown", def);
  EXPECT_EQ(span.Value(), def) << "absent";
  for (const Case& c : cases) {
    span.SetValue(c.written);
    EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("interstital_cooldown", -99), c.stored);
    EXPECT_EQ(span.Value().Ticks(), c.read.Ticks()) << "written " << c.written.Ticks() << " ticks";
  }
  // 3e38 is a finite float, but at ten million ticks a second it lies far beyond a 64-bit tick
  // count, so a check for NaN and infinity alone would not be enough.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
    PreferenceStore::SetFloat("interstital_cooldown", bad);
    EXPECT_EQ(span.Value(), def) << "stored " << bad;
  }
}

// Every write flushes at once: a process that dies right after the write keeps it.
TEST_F(PersistentValuesTest, EveryWriteReachesTheFileWithoutAClose) {
  TempDir dir("persist");
  const std::string path = dir.File("prefs.db");
  FakeClock clock(DateTime::FromParts(2026, 3, 4, 5, 6, 7));
  // The child's memory is its own, so the parent can learn of the writes only through the file.
  // The fake clock is set before the fork and gives the child its fixed time.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!PreferenceStore::Open(path)) _exit(2);
    PersistentInt("user_age", 16).SetValue(30);
    PersistentBool("seen_first_interstitial_a").SetValue(true);
    PersistentDateTime("cb_alwnxt_ticks_a", DateTime::MinValue()).SetValue(engine::UtcClock::Now());
    PersistentTimeSpan("reward_request_cooldown", TimeSpan::Zero()).SetValue(TimeSpan::FromSeconds(90));
    PersistentResettableTimer("hourly_reward_time", TimeSpan::FromMinutes(60)).Reset();
    _exit(0);  // no Close, no destructors
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(PreferenceStore::Open(path));
  EXPECT_EQ(PreferenceStore::GetInt("user_age"), 30);
  EXPECT_EQ(PreferenceStore::GetInt("seen_first_interstitial_a"), 1);
  EXPECT_EQ(PreferenceStore::GetString("cb_alwnxt_ticks_a"), "2026-03-04T05:06:07.0000000Z");
  EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("reward_request_cooldown"), 90.0f);
  // The timer stores the moment of the reset, not the end of its 60 minutes, which would read
  // 06:06:07.
  EXPECT_EQ(PreferenceStore::GetString("hourly_reward_time"), "2026-03-04T05:06:07.0000000Z");
  PreferenceStore::Close();
}

}  // namespace
}  // namespace game
