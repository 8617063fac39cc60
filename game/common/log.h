// The app's info channel for debug lines. In a shipped build it writes nothing and never calls
// a message provider; development builds (and --verbose) write the lines to the engine log.
//   Log::Info("Cached interstitial");
//   Log::Info([&] { return "[DEBUG] left: " + std::to_string(n); });   // built only when written
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace game {

class Log {
 public:
  // Writes `message` at info level when the channel is on.
  static void Info(std::string_view message);
  // Calls `messageProvider` and writes its text only when the channel is on.
  static void Info(const std::function<std::string()>& messageProvider);
  // Whether the channel writes (AppInfo::infoChannelEnabled).
  static bool Enabled();
};

}  // namespace game
