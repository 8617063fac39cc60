// Bounded JSON parsing for downloaded documents and cache files: text over kMaxJsonBytes or
// nested deeper than kMaxJsonDepth is refused before the parser sees it, and a malformed text
// gives an error message instead of an exception.
//   JsonParse<nlohmann::json> p = ParseJsonObject<nlohmann::json>(body);
//   if (!p.ok()) Debug::LogWarning("Parse error: " + p.error);
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

inline constexpr size_t kMaxJsonBytes = 1 << 20;  // the HTTP body cap; cache files are no larger
inline constexpr int kMaxJsonDepth = 64;          // our documents are flat or one array deep

template <class Json>
struct JsonParse {
  Json value;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Why `text` is refused before parsing (too big, too deep), or empty when it may be parsed.
std::string JsonPrecheck(std::string_view text);

// Parses any JSON value.
template <class Json>
JsonParse<Json> ParseJson(std::string_view text) {
  JsonParse<Json> out;
  out.error = JsonPrecheck(text);
  if (!out.ok()) return out;
  try {
    out.value = Json::parse(text);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

// Parses a JSON object; any other value is an error.
template <class Json>
JsonParse<Json> ParseJsonObject(std::string_view text) {
  JsonParse<Json> out = ParseJson<Json>(text);
  if (out.ok() && !out.value.is_object()) out.error = std::string("expected a JSON object, found ") + out.value.type_name();
  return out;
}

// A flat JSON object read as string values: strings as they are, numbers and booleans as their
// text ("12", "1.5", "True"), null as none. Nested objects or arrays are an error.
using StringMap = std::vector<std::pair<std::string, std::optional<std::string>>>;
struct StringMapParse {
  StringMap map;       // members in document order (a repeated key keeps its first place, last value)
  std::string error;   // empty on success
  bool ok() const { return error.empty(); }
  const std::optional<std::string>* Find(std::string_view key) const;
};
// `nullAsEmpty`: the JSON null document reads as an empty map instead of an error.
StringMapParse ParseStringMap(std::string_view text, bool nullAsEmpty = false);
// Compact JSON of a string map, members in order.
std::string SerializeStringMap(const StringMap& map);

// Shortest text that reads back as the same float ("0.25", "120", "1e+20").
std::string FloatText(float value);

}  // namespace game
