/*
 * Checks the size and nesting of JSON text ahead of parsing, and converts flat objects to and from
 * ordered string maps. ParseStringMap goes through ParseJson, which runs JsonPrecheck first, so
 * failures come back as error text.
 */
#include "game/common/json_text.h"

#include <charconv>

namespace game {

std::string JsonPrecheck(std::string_view text) {
  if (text.size() > kMaxJsonBytes)
    return "document of " + std::to_string(text.size()) + " bytes is larger than " + std::to_string(kMaxJsonBytes);
  int depth = 0;
  bool inString = false, escaped = false;
  // Brackets inside strings do not count as nesting, so quotes and backslash escapes are tracked.
  // Depth 64 passes and 65 is refused.
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return "document nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if (c == ']' || c == '}') --depth;
  }
  return {};
}

// A null pointer means the key is absent; a pointer to an empty optional means its value was JSON
// null. The pointer refers into map, so changing the map can invalidate it.
const std::optional<std::string>* StringMapParse::Find(std::string_view key) const {
  for (auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}

StringMapParse ParseStringMap(std::string_view text, bool nullAsEmpty) {
  StringMapParse out;
  auto parsed = ParseJson<nlohmann::ordered_json>(text);
  if (!parsed.ok()) {
    out.error = parsed.error;
    return out;
  }
  if (nullAsEmpty && parsed.value.is_null()) return out;
  if (!parsed.value.is_object()) {
    out.error = std::string("expected a JSON object, found ") + parsed.value.type_name();
    return out;
  }
  for (auto& [key, v] : parsed.value.items()) {
    std::optional<std::string> s;
    if (v.is_string()) s = v.get<std::string>();
    else if (v.is_boolean()) s = v.get<bool>() ? "True" : "False";
    else if (v.is_number()) s = v.dump();
    else if (!v.is_null()) {
      out.error = "unexpected " + std::string(v.type_name()) + " for key '" + key + "'";
      // Members already read are dropped, so a failed parse never hands out half a map.
      out.map.clear();
      return out;
    }
    out.map.emplace_back(key, std::move(s));
  }
  return out;
}

std::string SerializeStringMap(const StringMap& map) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : map) j[k] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  // With the replace handler, invalid UTF-8 becomes the replacement character; the default handler
  // would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string FloatText(float value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace game
