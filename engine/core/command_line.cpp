/*
 * Checks the launch arguments against a declared list of flags and keeps the accepted ones as text
 * in one process-wide map. An argument is split from its inline value, looked up, given its value
 * and checked for kind and range before it is stored. The numeric readers find the text by name
 * and parse it again with the same functions the check used. Parse has to run before the readers,
 * which otherwise see only what Set stored.
 */
#include "engine/core/command_line.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace engine {
namespace {
// A function-local static is built on first use, so no other static initializer can reach the map
// too early. std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> v;
  return v;
}

// Whole-string parses: no sign games, no trailing text, no overflow.
std::optional<int64_t> ParseInteger(const std::string& s) {
  // strtoll skips leading white space and leaves an empty string fully consumed with the value 0,
  // so both have to be refused before the call.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno == ERANGE || *end != 0) return std::nullopt;
  return static_cast<int64_t>(v);
}

std::optional<double> ParseNumber(const std::string& s) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan", and turns an overflow such as "1e999" into infinity; the
  // finite test refuses all three.
  if (*end != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

// to_string writes six decimals, so the zeros and then a bare point are trimmed: 1 goes from
// "1.000000" to "1." to "1", and 0.5 ends as "0.5".
std::string FormatBound(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string RangeText(const CommandLine::Flag& f) {
  return FormatBound(f.min) + ".." + FormatBound(f.max);
}

// Empty when `value` suits `flag`, else why not.
std::string CheckValue(const CommandLine::Flag& flag, const std::string& value) {
  using Kind = CommandLine::Kind;
  if (flag.kind == Kind::Text) return "";
  double v = 0;
  if (flag.kind == Kind::Integer) {
    auto n = ParseInteger(value);
    if (!n) return "option " + flag.name + " needs a whole number (" + flag.valueName + "), not \"" + value + "\"";
    v = static_cast<double>(*n);
  } else {
    auto n = ParseNumber(value);
    if (!n) return "option " + flag.name + " needs a number (" + flag.valueName + "), not \"" + value + "\"";
    v = *n;
  }
  if (v < flag.min || v > flag.max)
    return "option " + flag.name + " is out of range (" + RangeText(flag) + "): " + value;
  return "";
}
}  // namespace

bool CommandLine::Parse(int argc, char** argv, const std::vector<Flag>& known, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    auto eq = arg.find('=');
    bool inlineValue = eq != std::string::npos && arg.rfind("--", 0) == 0;
    if (inlineValue) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const Flag* flag = nullptr;
    for (auto& f : known)
      if (f.name == arg) flag = &f;
    if (!flag) {
      error = "unknown option " + arg;
      return false;
    }
    // Only a leading "--" marks a flag, so a word such as "-5" is taken as a value. An inline
    // value that is empty ("--frames=") does not fall back to the next word and is refused below.
    if (!flag->valueName.empty()) {
      // The next word is the value unless it is another flag ("--frames --headless").
      if (!inlineValue && i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) value = argv[++i];
      if (value.empty()) {
        error = "option " + arg + " needs a value (" + flag->valueName + ")";
        return false;
      }
      error = CheckValue(*flag, value);
      if (!error.empty()) return false;
    } else if (inlineValue) {
      error = "option " + arg + " takes no value";
      return false;
    }
    // Stored one by one, so flags accepted before a refused one stay in the map. A repeated flag
    // keeps its last value, and a switch is stored with an empty string, which is enough for Has.
    Values()[arg] = value;
  }
  return true;
}

bool CommandLine::Has(std::string_view name) { return Values().find(name) != Values().end(); }

std::optional<std::string> CommandLine::Value(std::string_view name) {
  auto it = Values().find(name);
  if (it == Values().end()) return std::nullopt;
  return it->second;
}

int64_t CommandLine::Integer(std::string_view name, int64_t fallback) {
  auto v = Value(name);
  // The fallback also covers text that does not parse, which Set can store because it skips
  // CheckValue.
  return v ? ParseInteger(*v).value_or(fallback) : fallback;
}

double CommandLine::Number(std::string_view name, double fallback) {
  auto v = Value(name);
  return v ? ParseNumber(*v).value_or(fallback) : fallback;
}

void CommandLine::Set(std::string name, std::string value) { Values()[std::move(name)] = std::move(value); }

void CommandLine::Clear() { Values().clear(); }

std::string CommandLine::Usage(const std::string& program, const std::vector<Flag>& known) {
  std::string out = "Usage: " + program + " [options]\n\nOptions:\n";
  for (auto& f : known) {
    std::string left = "  " + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
    // Help texts line up at column 28; a longer left part gets two spaces instead, so it never
    // runs into its help.
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    std::string help = f.help;
    bool bounded = f.min != std::numeric_limits<double>::lowest() || f.max != std::numeric_limits<double>::max();
    if (f.kind != Kind::Text && bounded) help += " [" + RangeText(f) + "]";
    out += left + help + "\n";
  }
  return out;
}

}  // namespace engine
