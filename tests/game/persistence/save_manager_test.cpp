/*
 * Checks how the save record turns into JSON and back, how stored text is loaded when the manager
 * starts, and which calls write it again. Most tests put a text under the save_data key, boot the
 * manager, then compare CurrentSave and the log with what is expected. The text has to be in the
 * store before the boot, because that is when it is read. To tell whether a call saved, tests
 * change the record in memory first and look for that change in the stored text. The last two
 * tests cover a second manager and a scene change.
 */
#include "game/persistence/save_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/preference_store.h"
#include "support/test_support.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;

// The comparisons are byte for byte, so member order and the lack of spaces are part of what is
// checked.
constexpr const char* kDefaultsText =
    R"({"highScore":0,"coins":0,"tutorialCompleted":false,"current_skin":"","unlockedSkins":[]})";
constexpr const char* kFirstStoredText =
    R"({"highScore":0,"coins":0,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":["tom"]})";
// The reason follows this prefix in the same message, so tests look for it as a fragment and not
// as a whole line.
constexpr const char* kWarning = "Failed to load save data. Using default values. Reason: ";

class SaveManagerTest : public testing::Test {
 protected:
  void SetUp() override { ResetAllForTests(); }
  void TearDown() override { ResetAllForTests(); }
  static SaveManager* Boot() {
    SaveManager::AutoInit();
    return SaveManager::Instance.get();
  }
  // The fallback text tells a missing key apart from a key that holds an empty string.
  static std::string Stored() { return PreferenceStore::GetString("save_data", "<absent>"); }
};

TEST(SaveDataJson, DefaultAndFirstRecordsSerialiseByteForByte) {
  EXPECT_EQ(SaveDataToJson(SaveData{}), kDefaultsText);
  SaveData first;
  first.current_skin = "tom";
  first.unlockedSkins = {"tom"};
  EXPECT_EQ(SaveDataToJson(first), kFirstStoredText);
  // Covers a negative score, the largest 32-bit int, a name whose quote and backslash need
  // escaping, and a skin listed twice.
  SaveData full{.highScore = -3, .coins = 2147483647, .tutorialCompleted = true, .current_skin = "a\"b\\c",
                .unlockedSkins = {"tom", "gatita", "tom"}};
  EXPECT_EQ(SaveDataToJson(full),
            R"({"highScore":-3,"coins":2147483647,"tutorialCompleted":true,"current_skin":"a\"b\\c",)"
            R"("unlockedSkins":["tom","gatita","tom"]})");
  SaveData back;
  std::string reason;
  ASSERT_TRUE(ReadSaveDataJson(SaveDataToJson(full), back, reason)) << reason;
  EXPECT_EQ(back, full) << "duplicates and odd values stay as they are";
}

TEST_F(SaveManagerTest, FreshInstallStartsWithDefaultsAndTheInfoLine) {
  LogCapture log;
  SaveManager* m = Boot();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->CurrentSave, nullptr);
  EXPECT_EQ(*m->CurrentSave, SaveData{});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "No save data found. Using default."));
  EXPECT_EQ(m->gameObject().name(), "SaveManager");
  EXPECT_TRUE(m->gameObject().survivesSceneChange());
  EXPECT_EQ(Stored(), "<absent>") << "loading writes nothing";
}

// What each stored text loads as, and what the log says.
TEST_F(SaveManagerTest, StoredTextsLoadAsTheseRecords) {
  struct Case {
    std::string text;
    SaveData expected;
    std::string warningFragment;  // empty: no warning at all
  };
  // Members are read in record order, not text order, and reading stops at the first bad one. With
  // coins "abc" written before highScore 7, the 7 is still kept; with a bad tutorialCompleted, the
  // score and coins stay but both skin members keep their defaults. A list with one bad element is
  // dropped whole. Null, or a skin list that is not an array, counts as absent and gives no
  // warning. 7.0 is accepted as 7, while 7.5 and 99999999999, which does not fit an int, are
  // refused.
  const std::vector<Case> cases = {
      {kFirstStoredText, {0, 0, false, "tom", {"tom"}}, ""},
      {R"({"unlockedSkins":["b","a"],"zzz":1,"coins":12,"highScore":40,"tutorialCompleted":true})",
       {40, 12, true, "", {"b", "a"}}, ""},
      {R"({"coins":"abc","highScore":7})", {7, 0, false, "", {}}, "coins"},
      {R"({"highScore":5,"coins":3,"tutorialCompleted":"yes","current_skin":"x","unlockedSkins":["x"]})",
       {5, 3, false, "", {}}, "tutorialCompleted"},
      {R"({"current_skin":null,"highScore":null,"unlockedSkins":{}})", {}, ""},
      {R"({"unlockedSkins":"tom"})", {}, ""},
      {R"({"highScore":2,"unlockedSkins":["a",1]})", {2, 0, false, "", {}}, "unlockedSkins"},
      {R"({"highScore":7.0,"coins":-4})", {7, -4, false, "", {}}, ""},
      {R"({"highScore":7.5})", {}, "highScore"},
      {R"({"highScore":99999999999})", {}, "highScore"},
      {R"({"highScore":1e400})", {}, "number overflow"},
      {R"({"highScore":true})", {}, "highScore"},
      {R"({"current_skin":["tom"]})", {}, "current_skin"},
      {"this is not json", {}, "parse error"},
      {R"({"highScore":5,)", {}, "parse error"},
      {"[1,2,3]", {}, "not an object"},
      {"null", {}, "not an object"},
      {"\"text\"", {}, "not an object"},
      {"{\"current_skin\":\"\xff\xfe\"}", {}, "parse error"},
  };
  for (const Case& c : cases) {
    // The fixture runs its own SetUp once per test, not once per case. Without this reset the
    // manager from the previous case would still be there with its record already loaded.
    SetUp();
    PreferenceStore::SetString("save_data", c.text);
    LogCapture log;
    SaveManager* m = Boot();
    ASSERT_NE(m->CurrentSave, nullptr) << c.text;
    EXPECT_EQ(*m->CurrentSave, c.expected) << c.text;
    bool warned = log.ContainsFragment(kWarning);
    if (c.warningFragment.empty()) {
      EXPECT_FALSE(warned) << c.text;
    } else {
      EXPECT_TRUE(warned) << c.text;
      EXPECT_TRUE(log.ContainsFragment(c.warningFragment)) << c.text << " -> " << log.lines().back().message;
    }
    EXPECT_FALSE(log.Contains("No save data found. Using default.")) << c.text;
    EXPECT_EQ(Stored(), c.text) << "the load never rewrites the stored text";
    TearDown();
  }
}

TEST_F(SaveManagerTest, EmptyStoredTextIsTreatedAsNoSave) {
  // An empty text is not valid JSON, so it has to be caught before parsing or it would log the
  // warning instead of the info line.
  PreferenceStore::SetString("save_data", "");
  LogCapture log;
  EXPECT_EQ(*Boot()->CurrentSave, SaveData{});
  EXPECT_TRUE(log.Contains("No save data found. Using default."));
  EXPECT_FALSE(log.ContainsFragment(kWarning));
}

TEST_F(SaveManagerTest, HugeAndDeepTextsAreRefusedWithTheWarningAndKept) {
  // The padding alone is as long as the limit, so the braces and names around it push the text
  // over. The JSON is otherwise valid, which leaves size as the only reason to refuse it.
  std::string huge = R"({"highScore":5,"pad":")" + std::string(kMaxSaveTextBytes, 'x') + "\"}";
  // About 400 KB, well under the size limit, and well formed, so only the nesting check can refuse
  // it. The leading highScore of 5 must not reach the record.
  std::string deep = "{\"highScore\":5,\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  std::string deepObjects;
  // Each level adds five characters here and one closing brace later, about 300 KB in all. This
  // covers nested objects as the text above covers nested arrays.
  for (int i = 0; i < 50000; ++i) deepObjects += "{\"a\":";
  deepObjects += "1" + std::string(50000, '}');
  struct Case {
    const std::string* text;
    const char* fragment;
  };
  for (Case c : {Case{&huge, "more than the 1048576 allowed"}, Case{&deep, "deeper than"},
                 Case{&deepObjects, "deeper than"}}) {
    SetUp();
    PreferenceStore::SetString("save_data", *c.text);
    LogCapture log;
    SaveManager* m = Boot();
    EXPECT_EQ(*m->CurrentSave, SaveData{}) << "nothing is read from a refused text";
    EXPECT_TRUE(log.ContainsFragment(std::string(kWarning))) << c.fragment;
    EXPECT_TRUE(log.ContainsFragment(c.fragment)) << log.lines().back().message.substr(0, 200);
    // Comparing sizes keeps a megabyte of text out of a failure message.
    EXPECT_EQ(Stored().size(), c.text->size()) << "the bad text stays until the next save";
    m->SaveData_device();
    EXPECT_EQ(Stored(), kDefaultsText) << "the next save replaces it";
    TearDown();
  }
}

TEST_F(SaveManagerTest, UnknownMembersAreDroppedAtTheNextWrite) {
  // The text has coins before highScore; the write puts them in record order, besides dropping the
  // unknown member.
  PreferenceStore::SetString("save_data", R"({"coins":3,"legacy":{"a":[1,2]},"highScore":9})");
  SaveManager* m = Boot();
  m->SaveData_device();
  EXPECT_EQ(Stored(), R"({"highScore":9,"coins":3,"tutorialCompleted":false,"current_skin":"","unlockedSkins":[]})");
}

// A write is seen when the stored text catches up with an in-memory change made before the call.
TEST_F(SaveManagerTest, SkinCallsWriteOnlyWhenTheyChangeSomething) {
  PreferenceStore::SetString("save_data", kFirstStoredText);
  SaveManager* m = Boot();
  m->CurrentSave->coins = 50;  // unsaved change: a write would show it

  m->UnlockSkin("tom");
  EXPECT_EQ(Stored(), kFirstStoredText) << "an owned skin writes nothing";

  LogCapture log;
  m->SetCurrentSkin("Tom");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot set skin Tom, it is locked!")) << "names are case-sensitive";
  EXPECT_EQ(m->CurrentSave->current_skin, "tom");
  EXPECT_EQ(Stored(), kFirstStoredText) << "a locked skin writes nothing";

  // The write saves the whole record, so the coins changed earlier appear in the store together
  // with the new skin.
  m->UnlockSkin("gatita");
  EXPECT_EQ(Stored(),
            R"({"highScore":0,"coins":50,"tutorialCompleted":false,"current_skin":"tom","unlockedSkins":["tom","gatita"]})");
  EXPECT_TRUE(m->IsSkinUnlocked("gatita"));
  EXPECT_FALSE(m->IsSkinUnlocked("GATITA"));
  m->SetCurrentSkin("gatita");
  EXPECT_EQ(Stored(),
            R"({"highScore":0,"coins":50,"tutorialCompleted":false,"current_skin":"gatita","unlockedSkins":["tom","gatita"]})");
}

TEST_F(SaveManagerTest, BestScoreIsSavedOnlyWhenBeaten) {
  // The text lacks the other members, so any write would show by expanding it to the full record,
  // even with an unchanged score.
  PreferenceStore::SetString("save_data", R"({"highScore":20})");
  SaveManager* m = Boot();
  m->CurrentSave->coins = 1;
  LogCapture log;
  m->CheckAndUpdateBestScore(20);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "No new high score. Current: 20 | Best: 20"));
  EXPECT_EQ(Stored(), R"({"highScore":20})") << "an equal score writes nothing";
  m->CheckAndUpdateBestScore(21);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "New high score saved: 21"));
  EXPECT_EQ(m->CurrentSave->highScore, 21);
  EXPECT_EQ(Stored(), R"({"highScore":21,"coins":1,"tutorialCompleted":false,"current_skin":"","unlockedSkins":[]})");
  m->CheckAndUpdateBestScore(3);
  EXPECT_TRUE(log.Contains("No new high score. Current: 3 | Best: 21"));
  EXPECT_EQ(m->CurrentSave->highScore, 21);
}

TEST_F(SaveManagerTest, ASecondManagerDestroysItselfAndLeavesTheFirstAlone) {
  SaveManager* first = Boot();
  // The raw pointer lets the test tell the same record object from an equal one that was loaded
  // again.
  SaveData* record = first->CurrentSave.get();
  record->coins = 77;
  auto* go = engine::GameObject::Create("Scene SaveManager");
  auto* second = go->AddComponent<SaveManager>();
  EXPECT_TRUE(go->isDestroying());
  EXPECT_EQ(second->CurrentSave, nullptr) << "the second one loads nothing";
  EXPECT_EQ(SaveManager::Instance.get(), first);
  EXPECT_EQ(first->CurrentSave.get(), record);
  EXPECT_EQ(record->coins, 77);
  // Lets the pending destroy run. The second manager is examined before this point, and its
  // removal must not clear Instance, which belongs to the first.
  engine::Loop::Frame(1.0 / 60);
  EXPECT_EQ(SaveManager::Instance.get(), first);
}

TEST_F(SaveManagerTest, TheManagerSurvivesASceneChange) {
  engine::SceneManager::Register(0, "A", [] { engine::GameObject::Create("thing"); });
  engine::SceneManager::Register(1, "B", [] {});
  SaveManager* m = Boot();
  // This only requests the load; the frames that follow carry it out.
  engine::SceneManager::LoadSceneAsync(1);
  engine::Loop::Frame(1.0 / 60);
  engine::Loop::Frame(1.0 / 60);
  ASSERT_TRUE(SaveManager::Instance);
  EXPECT_EQ(SaveManager::Instance.get(), m);
}

}  // namespace
}  // namespace game
