/*
 * Checks a remote JSON document and reports, key by key, what the game would make of it. The text
 * is parsed once, the shape of its members decides between the settings and the eCPM branch, and
 * both write to the same stream while counting into one Tally, from which the summary and the exit
 * code follow. Settings are matched against the RemoteKeys catalogue, and values go through the
 * converters of VeskRemoteSettings, so the verdict holds only while the game reads with those same
 * converters.
 */
#include "game/ads/remote_check.h"

#include <cctype>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/data_dir.h"
#include "game/ads/remote_keys.h"
#include "game/common/json_text.h"
#include "game/services/vesk_remote_settings.h"

namespace game {
namespace {

using nlohmann::json;
using Type = RemoteKeys::Type;

// A key adds to unknown or to unconvertible but not to both, since an unknown key is skipped
// before its value is looked at.
struct Tally {
  int keys = 0;
  int unknown = 0;
  int unconvertible = 0;
};

// The replace handler keeps dump from throwing on invalid UTF-8; the cut at 120 bytes keeps a
// report line short.
std::string Shown(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 120); }

const char* TypeName(Type t) {
  switch (t) {
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::String: return "string";
  }
  return "?";
}

bool IsPerBuildKey(std::string_view key) {
  std::string_view prefix = RemoteKeys::kPerBuildAdsPrefix;
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
  std::string_view code = key.substr(prefix.size());
  // Version codes are written with std::to_string, which gives a negative one a leading minus; a
  // minus with no digits after it is refused next.
  if (code[0] == '-') code.remove_prefix(1);
  if (code.empty()) return false;
  for (char c : code)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsPerBuildEntry(const RemoteKeys::Entry& e) { return std::string_view(e.key) == RemoteKeys::kPerBuildAdsPrefix; }

// Returns a pointer into the static catalogue, so it stays valid and can serve as the entry's
// identity in CheckSettings.
const RemoteKeys::Entry* Find(std::string_view key) {
  for (const auto& e : RemoteKeys::Catalogue()) {
    if (IsPerBuildEntry(e) ? IsPerBuildKey(key) : key == e.key) return &e;
  }
  return nullptr;
}

// The value the game would use for `v` read as `e`'s type, or none when it does not convert
// (`why` says why).
std::optional<std::string> Converted(const RemoteKeys::Entry& e, const json& v, std::string& why) {
  switch (e.type) {
    case Type::Bool:
      if (auto b = VeskRemoteSettings::ConvertBool(v)) return std::string(*b ? "True" : "False");
      break;
    case Type::Int:
      if (auto i = VeskRemoteSettings::ConvertInt(v)) return std::to_string(*i);
      break;
    case Type::String: {
      auto s = VeskRemoteSettings::ConvertString(v);
      if (!s) break;
      // The one key with a rule beyond its type: an empty string selects the built-in address, and
      // a string that is no http or https URL counts as unconvertible.
      if (std::string_view(e.key) == "ecpm_config_url") {
        if (s->empty()) return VeskRemoteSettings::DefaultEcpmConfigUrl() + " (the built-in address)";
        if (!VeskRemoteSettings::IsHttpUrl(*s)) {
          why = "not an http or https address";
          return std::nullopt;
        }
      }
      return json(*s).dump();
    }
  }
  why = std::string("not convertible to ") + TypeName(e.type);
  return std::nullopt;
}

void CheckSettings(const json& doc, std::ostream& out, Tally& t) {
  std::set<const RemoteKeys::Entry*> seen;
  for (const auto& [key, v] : doc.items()) {
    ++t.keys;
    const RemoteKeys::Entry* e = Find(key);
    if (!e) {
      ++t.unknown;
      out << "FAIL \"" << key << "\": unknown key, the game never reads it\n";
      continue;
    }
    seen.insert(e);
    std::string why;
    if (auto used = Converted(*e, v, why)) {
      out << "ok   \"" << key << "\": known " << TypeName(e->type) << ", " << Shown(v) << " converts, the game uses "
          << *used << "\n";
    } else {
      ++t.unconvertible;
      out << "FAIL \"" << key << "\": known " << TypeName(e->type) << ", " << Shown(v) << " does not convert (" << why
          << "), the game uses its default, " << e->defaultText << "\n";
    }
  }
  for (const auto& e : RemoteKeys::Catalogue()) {
    // The per-build entry holds a prefix rather than a full key, so there is no single key to
    // report as missing.
    if (seen.count(&e) || IsPerBuildEntry(e)) continue;
    out << "--   \"" << e.key << "\": not in the document, the game uses its default, " << e.defaultText << "\n";
  }
}

bool IsCountryKey(std::string_view key) {
  return key == "default" ||
         (key.size() == 2 && std::islower(static_cast<unsigned char>(key[0])) &&
          std::islower(static_cast<unsigned char>(key[1])));
}

void CheckEcpm(const json& doc, std::ostream& out, Tally& t) {
  static constexpr const char* kFormats[] = {"rewarded", "interstitial", "banner"};
  for (const auto& [key, v] : doc.items()) {
    ++t.keys;
    if (!IsCountryKey(key)) {
      ++t.unknown;
      out << "FAIL \"" << key << "\": unknown key, not \"default\" or a lower-case two-letter country code\n";
      continue;
    }
    std::string why;
    std::string floors;
    // Every v is an array here, because CheckRemoteText picks this branch only then; the size test
    // also keeps v[0] to v[2] in range.
    if (v.size() <= 2) {
      why = std::to_string(v.size()) + " elements, at least 3 needed";
    } else {
      // Stops at the first element that is no number; elements after the third are ignored.
      for (size_t i = 0; i < 3 && why.empty(); ++i) {
        auto f = VeskRemoteSettings::ConvertFloat(v[i]);
        if (!f) why = "element " + std::to_string(i) + " (" + kFormats[i] + ") is not a number";
        else floors += std::string(i ? ", " : "") + kFormats[i] + " " + FloatText(*f);
      }
    }
    if (why.empty()) {
      out << "ok   \"" << key << "\": known, " << Shown(v) << " converts, the game uses " << floors << "\n";
    } else {
      ++t.unconvertible;
      out << "FAIL \"" << key << "\": known, " << Shown(v) << " does not convert (" << why
          << "), the game uses 0 for every format of this country\n";
    }
  }
  // Reported without touching the tally, so a missing default does not fail the check.
  if (!doc.contains("default"))
    out << "--   \"default\": not in the document, countries not listed get 0 for every format\n";
}

}  // namespace

int CheckRemoteDocument(const std::string& path, std::ostream& out) {
  auto text = engine::ReadFile(path, kMaxJsonBytes);
  if (!text) {
    out << "FAIL " << path << ": could not be read (missing, not a regular file, or over " << kMaxJsonBytes
        << " bytes)\n";
    return 1;
  }
  return CheckRemoteText(*text, path, out);
}

int CheckRemoteText(std::string_view text, const std::string& name, std::ostream& out) {
  auto parsed = ParseJsonObject<json>(text);
  if (!parsed.ok()) {
    out << "FAIL " << name << ": not a JSON object the game would accept: " << parsed.error << "\n";
    return 1;
  }
  const json& doc = parsed.value;
  // An empty object would pass the all-arrays test below, so it is classed as settings here. One
  // non-array member is enough to turn the whole document into settings, where country keys then
  // come out as unknown.
  bool ecpm = !doc.empty();
  for (const auto& [key, v] : doc.items()) ecpm = ecpm && v.is_array();
  out << name << ": " << (ecpm ? "eCPM floor document" : "settings document") << "\n";
  Tally t;
  if (ecpm) CheckEcpm(doc, out, t);
  else CheckSettings(doc, out, t);
  const bool ok = t.unknown == 0 && t.unconvertible == 0;
  out << t.keys << " keys, " << t.unknown << " unknown, " << t.unconvertible << " unconvertible: "
      << (ok ? "ok" : "FAIL") << "\n";
  return ok ? 0 : 1;
}

}  // namespace game
