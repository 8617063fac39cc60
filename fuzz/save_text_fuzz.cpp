// The stored save record: any text is read without harm, and a text that loads writes back a
// text that loads to the same record and writes back the same text.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/persistence/save_data.h"

FUZZ_SETUP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = AsText(data, size);
  game::SaveData record;
  std::string why;
  if (!game::ReadSaveDataJson(text, record, why)) {
    FUZZ_EXPECT(!why.empty(), "a failed load names its reason");
    return 0;
  }
  const std::string written = game::SaveDataToJson(record);
  game::SaveData again;
  FUZZ_EXPECT(game::ReadSaveDataJson(written, again, why), why);
  FUZZ_EXPECT(again == record, written);
  FUZZ_EXPECT(game::SaveDataToJson(again) == written, written);
  return 0;
}
