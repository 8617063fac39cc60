// The remote settings document as the store reads it: parse, then every member through each
// typed conversion. A value that converts converts again to the same value once written back
// as its own type, and the checker's verdict matches its own report.
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "game/ads/remote_check.h"
#include "game/common/json_text.h"
#include "game/services/vesk_remote_settings.h"

using game::VeskRemoteSettings;
using nlohmann::json;

FUZZ_SETUP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = AsText(data, size);
  auto parsed = game::ParseJsonObject<json>(text);
  std::ostringstream report;
  const int code = game::CheckRemoteText(text, "fuzz", report);
  FUZZ_EXPECT((code == 0) == (report.str().find("FAIL") == std::string::npos), report.str());
  if (!parsed.ok()) {
    FUZZ_EXPECT(code == 1, "a document that does not parse fails the check");
    return 0;
  }
  for (const auto& [key, v] : parsed.value.items()) {
    if (auto i = VeskRemoteSettings::ConvertInt(v)) FUZZ_EXPECT(VeskRemoteSettings::ConvertInt(json(*i)) == *i, key);
    if (auto b = VeskRemoteSettings::ConvertBool(v)) FUZZ_EXPECT(VeskRemoteSettings::ConvertBool(json(*b)) == *b, key);
    if (auto f = VeskRemoteSettings::ConvertFloat(v)) {
      FUZZ_EXPECT(std::isfinite(*f), key);
      FUZZ_EXPECT(VeskRemoteSettings::ConvertFloat(json(*f)) == *f, key);
    }
    if (auto s = VeskRemoteSettings::ConvertString(v)) FUZZ_EXPECT(VeskRemoteSettings::ConvertString(json(*s)) == *s, key);
  }
  return 0;
}
