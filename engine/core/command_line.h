// The launch flags, parsed once by main and readable by any module (hosts, device profile ...).
//   if (auto host = CommandLine::Value("--remote-host")) url = *host;
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
 public:
  struct Flag {
    std::string name;       // "--frames"
    std::string valueName;  // "N", or empty for a switch
    std::string help;
  };
  // Parses argv against the known flags; false (with a message in `error`) on an unknown flag or
  // a missing value.
  static bool Parse(int argc, char** argv, const std::vector<Flag>& known, std::string& error);
  static bool Has(std::string_view name);
  static std::optional<std::string> Value(std::string_view name);
  // Sets a value as if it had been given (tests).
  static void Set(std::string name, std::string value);
  static void Clear();
  // Usage text listing every known flag.
  static std::string Usage(const std::string& program, const std::vector<Flag>& known);
};

}  // namespace engine
