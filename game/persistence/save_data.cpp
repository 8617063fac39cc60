/*
 * Turns SaveData into JSON text and back. Reading passes size, depth, syntax and root-kind checks
 * before it touches the target, then hands each key to a typed reader. A missing or null key
 * leaves its field as it was, so the values the caller put there act as defaults. Failure comes
 * back as false with the reason filled in.
 */
#include "game/persistence/save_data.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using nlohmann::json;

// Collects the message of the first syntax error; builds nothing.
class ErrorOnlySax : public nlohmann::json_sax<json> {
 public:
  std::string message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    // False ends the parse here, so the message stays that of the first error.
    return false;
  }
};

// A second pass over the text, made only after the real parse failed: without exceptions that
// parse yields just a discarded value and no message.
std::string SyntaxErrorMessage(std::string_view text) {
  ErrorOnlySax sax;
  json::sax_parse(text, &sax);
  return sax.message.empty() ? "the text is not valid JSON" : sax.message;
}

// The member `name`, or null when it is missing or JSON null.
const json* Member(const json& root, const char* name) {
  auto it = root.find(name);
  if (it == root.end() || it->is_null()) return nullptr;
  // Points into root, so it is valid only while that document lives.
  return &*it;
}

std::string CannotConvert(const char* name, const json& value, const char* to) {
  return std::string("cannot convert ") + value.type_name() + " member \"" + name + "\" to " + to;
}

bool ReadInt(const json& root, const char* name, int& field, std::string& reason) {
  const json* v = Member(root, name);
  if (!v) return true;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  // Must come before the is_number_integer test, which is also true for unsigned values. The
  // parser stores non-negative integers as unsigned, so 3000000000 lands here, fails the limit and
  // falls through to the error below.
  if (v->is_number_unsigned()) {
    auto u = v->get<json::number_unsigned_t>();
    if (u <= static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) {
      field = static_cast<int>(u);
      return true;
    }
  } else if (v->is_number_integer()) {
    auto i = v->get<json::number_integer_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
      field = static_cast<int>(i);
      return true;
    }
  } else if (v->is_number_float()) {
    // 7.0 is an integer written as a float; 7.5 and 1e300 are not.
    double d = v->get<double>();
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. A double holds both int limits exactly, so the comparison loses nothing.
    if (std::isfinite(d) && std::trunc(d) == d && d >= kMin && d <= kMax) {
      field = static_cast<int>(d);
      return true;
    }
  }
  // Reached by numbers that do not fit, such as 7.5, and by other kinds of value; the two get
  // different messages.
  reason = v->is_number() ? std::string("member \"") + name + "\" is not a 32-bit integer: " + v->dump()
                          : CannotConvert(name, *v, "a 32-bit integer");
  return false;
}

bool ReadBool(const json& root, const char* name, bool& field, std::string& reason) {
  const json* v = Member(root, name);
  if (!v) return true;
  if (!v->is_boolean()) {
    reason = CannotConvert(name, *v, "a boolean");
    return false;
  }
  field = v->get<bool>();
  return true;
}

bool ReadString(const json& root, const char* name, std::string& field, std::string& reason) {
  const json* v = Member(root, name);
  if (!v) return true;
  if (!v->is_string()) {
    reason = CannotConvert(name, *v, "a string");
    return false;
  }
  field = v->get<std::string>();
  return true;
}

// Only an array replaces the list; any other kind of value is ignored. An array with an element
// that is not a string fails and leaves the list as it was.
bool ReadStringList(const json& root, const char* name, std::vector<std::string>& field, std::string& reason) {
  auto it = root.find(name);
  if (it == root.end() || !it->is_array()) return true;
  std::vector<std::string> list;
  list.reserve(it->size());
  for (const json& item : *it) {
    if (!item.is_string()) {
      reason = std::string("cannot convert ") + item.type_name() + " element of \"" + name + "\" to a string";
      return false;
    }
    list.push_back(item.get<std::string>());
  }
  // The list is built aside and moved in only after the last element passed, so a bad element
  // cannot leave a half-filled field.
  field = std::move(list);
  return true;
}

}  // namespace

std::string SaveDataToJson(const SaveData& data) {
  nlohmann::ordered_json j;
  j["highScore"] = data.highScore;
  j["coins"] = data.coins;
  j["tutorialCompleted"] = data.tutorialCompleted;
  j["current_skin"] = data.current_skin;
  j["unlockedSkins"] = data.unlockedSkins;
  // Bytes that are not UTF-8 (a name set by code) become U+FFFD instead of failing the write.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ReadSaveDataJson(std::string_view text, SaveData& into, std::string& reason) {
  // Checked first, so an oversized text costs no parsing.
  if (text.size() > kMaxSaveTextBytes) {
    reason = "the save text is " + std::to_string(text.size()) + " bytes, more than the " +
             std::to_string(kMaxSaveTextBytes) + " allowed";
    return false;
  }
  bool tooDeep = false;
  json::parser_callback_t limitDepth = [&tooDeep](int depth, json::parse_event_t, json&) {
    if (depth > kMaxSaveJsonDepth) {
      tooDeep = true;
      // False only drops the value at this point, and the rest could still parse as a valid
      // document without it. The flag is what turns excess depth into a failure.
      return false;
    }
    return true;
  };
  json root = json::parse(text, limitDepth, /*allow_exceptions=*/false);
  // Tested before is_discarded, since a value dropped for depth is no syntax error and the second
  // pass would find no message for it.
  if (tooDeep) {
    reason = "the save text nests deeper than " + std::to_string(kMaxSaveJsonDepth) + " levels";
    return false;
  }
  if (root.is_discarded()) {
    reason = SyntaxErrorMessage(text);
    return false;
  }
  if (!root.is_object()) {
    reason = std::string("the save text is a JSON ") + root.type_name() + ", not an object";
    return false;
  }
  // The chain stops at the first failure, and fields read before it keep their new values: with
  // highScore 5 and coins "x", into.highScore is already 5 when false returns.
  return ReadInt(root, "highScore", into.highScore, reason) && ReadInt(root, "coins", into.coins, reason) &&
         ReadBool(root, "tutorialCompleted", into.tutorialCompleted, reason) &&
         ReadString(root, "current_skin", into.current_skin, reason) &&
         ReadStringList(root, "unlockedSkins", into.unlockedSkins, reason);
}

}  // namespace game
