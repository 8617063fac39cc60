// The geolocation service's answer and the cached location file: an answer the game accepts
// gets its time stamp and keeps its country, and what is cached reads back as a flat map with
// that time stamp last or in its old place.
#include <cstdint>
#include <string>

#include "engine/platform/utc_clock.h"
#include "fuzz/fuzz_check.h"
#include "game/common/json_text.h"
#include "game/services/location_help.h"

using game::LocationHelp;

// The clock is fixed, so the stamps compare.
FUZZ_SETUP(engine::UtcClock::StartAt(engine::DateTime::FromUnixSeconds(1766484000)))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = AsText(data, size);
  // The cache file is read as a string map; reading never throws, whatever it holds.
  game::StringMapParse cached = game::ParseStringMap(body);
  if (cached.ok()) FUZZ_EXPECT(game::ParseStringMap(game::SerializeStringMap(cached.map)).map == cached.map, body);
  if (!LocationHelp::AnswerProblem(body).empty()) return 0;
  const std::string stored = LocationHelp::AddTimestamp(body);
  game::StringMapParse back = game::ParseStringMap(stored);
  FUZZ_EXPECT(back.ok(), stored);
  const auto* ts = back.Find("timestamp");
  FUZZ_EXPECT(ts && *ts && **ts == "1766484000", stored);
  FUZZ_EXPECT(cached.ok(), body);
  const auto* country = cached.Find("country");
  const auto* kept = back.Find("country");
  FUZZ_EXPECT(country && kept && *country == *kept, stored);
  return 0;
}
