#include "engine/core/command_line.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> v;
  return v;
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
    if (!flag->valueName.empty() && !inlineValue) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value (" + flag->valueName + ")";
        return false;
      }
      value = argv[++i];
    }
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

void CommandLine::Set(std::string name, std::string value) { Values()[std::move(name)] = std::move(value); }

void CommandLine::Clear() { Values().clear(); }

std::string CommandLine::Usage(const std::string& program, const std::vector<Flag>& known) {
  std::string out = "Usage: " + program + " [options]\n\nOptions:\n";
  for (auto& f : known) {
    std::string left = "  " + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    out += left + f.help + "\n";
  }
  return out;
}

}  // namespace engine
