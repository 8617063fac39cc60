/*
 * Works out the user's country and sets the region flags from it. ManualStart asks GetLocation for
 * a location document: a fresh cached file goes to the callback at once, otherwise the
 * FetchLocation coroutine requests one, checks it with AnswerProblem, stamps it or builds a
 * fallback, and writes the file. Both paths end in ApplyRegion. The JSON type of "timestamp"
 * carries meaning between writer and reader: a string marks a service answer, a bare number marks
 * the fallback.
 */
#include "game/services/location_help.h"

#include <SDL.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/http_client.h"
#include "engine/platform/utc_clock.h"
#include "game/common/json_text.h"

#ifndef ORBITCAT_GEO_HOST
#error "ORBITCAT_GEO_HOST must be defined by the build"
#endif

namespace game {

using engine::Debug;

namespace {

int64_t UnixNow() { return static_cast<int64_t>(std::floor(engine::UtcClock::Now().ToUnixSeconds())); }

std::string Upper(std::string s) {
  // The unsigned char step is required: toupper on a negative char is undefined behaviour.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole number as .NET's long parsing reads it: optional spaces and sign, then digits.
std::optional<int64_t> ParseInt64(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars accepts neither leading spaces nor '+', so both are stepped over by hand first.
  if (b < e && text[b] == '+') ++b;
  int64_t v = 0;
  auto r = std::from_chars(text.data() + b, text.data() + e, v);
  // The whole text must be consumed: " +42 " gives 42, while "42.5" stops at the dot and gives
  // none, as does a number too large for 64 bits.
  if (b == e || r.ec != std::errc() || r.ptr != text.data() + e) return std::nullopt;
  return v;
}

}  // namespace

std::string LocationHelp::AddTimestamp(const std::string& body) {
  StringMapParse parsed = ParseStringMap(body, /*nullAsEmpty=*/true);
  if (!parsed.ok()) {
    Debug::LogWarning("Error appending timestamp to JSON: " + parsed.error);
    return body;
  }
  // Stored as text, not as a JSON number; IsCachedFallback would take a numeric stamp for the
  // offline guess and the cache would not be used.
  const std::string now = std::to_string(UnixNow());
  bool replaced = false;
  for (auto& [k, v] : parsed.map)
    if (k == "timestamp") {
      v = now;
      replaced = true;
    }
  if (!replaced) parsed.map.emplace_back("timestamp", now);
  return SerializeStringMap(parsed.map);
}

std::string LocationHelp::AnswerProblem(const std::string& body) {
  const std::string what = "the answer is not a JSON object with a string \"country\"";
  JsonParse<nlohmann::json> doc = ParseJsonObject<nlohmann::json>(body);
  if (!doc.ok()) return what + " (" + doc.error + ")";
  auto country = doc.value.find("country");
  if (country == doc.value.end()) return what + " (no \"country\")";
  if (!country->is_string()) return what + " (\"country\" is " + country->type_name() + ")";
  // The country alone is not enough: ApplyRegion and the cache reader use ParseStringMap, so a
  // body it refuses is turned down here, before it can reach the file.
  if (StringMapParse flat = ParseStringMap(body); !flat.ok()) return what + " (" + flat.error + ")";
  return "";
}

namespace {

// The offline fallback writes its time stamp as a bare number, the service's answer as a string:
// a cached fallback is a guess, not an answer.
bool IsCachedFallback(const std::string& text) {
  JsonParse<nlohmann::json> doc = ParseJsonObject<nlohmann::json>(text);
  if (!doc.ok()) return false;
  auto ts = doc.value.find("timestamp");
  return ts != doc.value.end() && ts->is_number();
}

std::string FallbackDocument() {
  // The number after "timestamp" is left unquoted on purpose; IsCachedFallback recognises the
  // document by that.
  return "{\"country\":\"" + LocationHelp::SubstituteCountry() + "\",\"region\":null,\"timestamp\":" +
         std::to_string(UnixNow()) + "}";
}

}  // namespace

const std::set<std::string>& LocationHelp::GdprCountries() {
  static const std::set<std::string> codes = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                              "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                              "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO"};
  return codes;
}

std::string LocationHelp::LocationFilePath() { return engine::DataDir::File(LocationFileName); }

std::string LocationHelp::ServiceHost() {
  // The trailing slashes go because FetchLocation appends "/json" to the result.
  std::string host = engine::CommandLine::Value("--geo-host").value_or(ORBITCAT_GEO_HOST);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::string LocationHelp::SubstituteCountry() {
  std::string language;
  // The locale variables in their usual precedence ("fr_FR.UTF-8" -> "fr"); the platform's
  // preferred locale when none is set.
  const char* env = nullptr;
  // An empty variable counts as unset, so LC_ALL="" lets LC_MESSAGES or LANG decide.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      env = v;
      break;
    }
  if (env) {
    language = env;
    language = language.substr(0, language.find_first_of("_.@-"));
  } else if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, so this test also covers an empty
    // list. The string is copied before the single SDL_free releases the list.
    if (locales[0].language) language = locales[0].language;
    SDL_free(locales);
  }
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only a plain language code goes into the fallback document.
  bool plain = language.size() >= 2 && language.size() <= 3;
  // "de_DE.UTF-8" has become "de" and passes. "C" is too short and "POSIX" too long, so both
  // become "en" and then "US".
  for (char c : language) plain = plain && c >= 'a' && c <= 'z';
  if (!plain) language = "en";
  return language == "en" ? "US" : language;
}

void LocationHelp::ManualStart() {
  // With a fresh cache the callback runs inside this call, so regionKnown can already be true when
  // ManualStart returns; otherwise it turns true some frames later.
  GetLocation([this](const std::string& json) { ApplyRegion(json); }, kFreshSeconds);
}

void LocationHelp::GetLocation(std::function<void(const std::string&)> callback, int frequencyInSeconds) {
  const std::string path = LocationFilePath();
  // A missing or unreadable file gives no text and falls through to the request without a warning
  // here.
  if (auto text = engine::ReadFile(path, kMaxJsonBytes); text && text->empty()) {
    Debug::LogWarning("Cached location data is empty; asking the service.");
  } else if (text) {
    StringMapParse cached = ParseStringMap(*text);
    const std::optional<std::string>* ts = cached.ok() ? cached.Find("timestamp") : nullptr;
    if (!cached.ok()) {
      Debug::LogWarning("Error parsing cached location data: " + cached.error);
    } else if (!ts || !*ts) {
      Debug::LogWarning("Cached location data has no timestamp; asking the service.");
    } else if (IsCachedFallback(*text)) {
      Debug::Log("Cached location data is the offline guess; asking the service.");
    } else {
      if (auto when = ParseInt64(**ts)) {
        // Fresh when 0 <= now - when < frequency; a time stamp in the future (the clock was
        // moved back) counts as stale.
        const int64_t now = UnixNow();
        // With now = 1000000 and a frequency of 86400, stamps from 913601 to 1000000 are fresh;
        // 913600 is exactly a day old and stale.
        if (*when <= now && *when > now - frequencyInSeconds) {
          if (callback) callback(*text);
          return;
        }
      } else {
        Debug::LogWarning("Error parsing cached location data: timestamp \"" + ts->value().substr(0, 40) +
                          "\" is not a whole number");
      }
    }
  }
  // Every cache case that did not return above ends here, so the callback has not run yet and can
  // be moved into the coroutine.
  StartCoroutine(FetchLocation(std::move(callback)));
}

engine::Routine LocationHelp::FetchLocation(std::function<void(const std::string&)> callback) {
  auto request = engine::HttpClient::Get(ServiceHost() + "/json");
  co_await engine::WaitUntil{[request] { return request->isDone(); }};
  std::string content;
  // A transport error and an unusable answer share one string; empty means the body may be used.
  std::string problem = request->success() ? AnswerProblem(request->body()) : request->error();
  if (problem.empty()) {
    content = AddTimestamp(request->body());
  } else {
    // A garbage answer is no better than none: the fallback stands in and the body is not kept.
    Debug::LogError("Failed to get location data: " + problem);
    content = FallbackDocument();
  }
  // Written before the callback runs, and the callback gets the content whatever the write
  // returns. The fallback replaces an older cached answer too.
  engine::WriteFileAtomic(LocationFilePath(), content);
  if (callback) callback(content);
}

void LocationHelp::ApplyRegion(const std::string& json) {
  std::optional<std::string> text;
  StringMapParse doc = ParseStringMap(json);
  if (!doc.ok()) Debug::LogWarning("Error reading location data: " + doc.error);
  else if (const auto* country = doc.Find("country")) text = *country;

  // The set holds upper-case codes while the fallback country is lower case, so "de" matches only
  // after Upper. No country or an empty one leaves both flags false.
  isGdprRegion = text && !text->empty() && GdprCountries().count(Upper(*text)) > 0;
  Debug::Log(std::string("Is GDPR Region: ") + (isGdprRegion ? "True" : "False"));
  isCoppaRegion = text && !text->empty() && Upper(*text) == "US";
  Debug::Log(std::string("Is COPPA Region: ") + (isCoppaRegion ? "True" : "False"));
  user_country = text;
  // Set last, and also when the document could not be read: it means the lookup has finished, not
  // that a country was found.
  regionKnown = true;
}

}  // namespace game
