// The eCPM floor document: any text gives a finite floor for every country and format, and a
// document gives the same floors after a round trip through the JSON writer.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "game/common/json_text.h"
#include "game/services/vesk_remote_settings.h"

using game::VeskRemoteSettings;
using Format = VeskRemoteSettings::AdFormat;

FUZZ_SETUP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = AsText(data, size);
  auto parsed = game::ParseJsonObject<nlohmann::json>(text);
  const std::string rewritten = parsed.ok() ? parsed.value.dump() : std::string();
  const std::optional<std::string> countries[] = {std::nullopt, std::string("US"), std::string("fr"),
                                                  std::string("default"), std::string("")};
  for (const auto& country : countries)
    for (Format f : {Format::Rewarded, Format::Interstitial, Format::Banner, static_cast<Format>(7)}) {
      const float floor = VeskRemoteSettings::EcpmFloorIn(text, country, f);
      FUZZ_EXPECT(std::isfinite(floor), text.substr(0, 200));
      if (parsed.ok()) FUZZ_EXPECT(VeskRemoteSettings::EcpmFloorIn(rewritten, country, f) == floor, rewritten);
      else FUZZ_EXPECT(floor == 0.0f, "a document that does not parse gives 0");
    }
  return 0;
}
