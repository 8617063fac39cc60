// The launch flags, parsed once by main and readable by any module (hosts, device profile ...).
// Each flag is declared once with its kind and range; Parse refuses what does not fit, so code
// that reads a number later gets one that is well formed and in range.
//   const std::vector<CommandLine::Flag> kFlags = {
//       {"--frames", "N", "stop after N frames", CommandLine::Kind::Integer, 1, 1e9},
//       {"--clock", "ISO", "start the UTC clock at ISO"}};   // text: any non-empty value
//   if (auto host = CommandLine::Value("--remote-host")) url = *host;
//   int64_t frames = CommandLine::Integer("--frames", -1);
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
 public:
  // What a flag's value must look like. A flag without a value name is a switch.
  enum class Kind { Text, Integer, Number };
  struct Flag {
    std::string name;       // "--frames"
    std::string valueName;  // "N", or empty for a switch
    std::string help;
    Kind kind = Kind::Text;
    // Inclusive range of an Integer or Number flag; unbounded when left out.
    double min = std::numeric_limits<double>::lowest(), max = std::numeric_limits<double>::max();
  };
  // Parses argv against the known flags; false (with a message in `error`) on an unknown flag, a
  // missing value (end of line, empty, or another flag in its place), a malformed number or a
  // number out of range.
  static bool Parse(int argc, char** argv, const std::vector<Flag>& known, std::string& error);
  static bool Has(std::string_view name);
  static std::optional<std::string> Value(std::string_view name);
  // The value of an Integer or Number flag, or `fallback` when it was not given.
  static int64_t Integer(std::string_view name, int64_t fallback);
  static double Number(std::string_view name, double fallback);
  // Sets a value as if it had been given (tests).
  static void Set(std::string name, std::string value);
  static void Clear();
  // Usage text listing every known flag, with the range of each numeric one.
  static std::string Usage(const std::string& program, const std::vector<Flag>& known);
};

}  // namespace engine
