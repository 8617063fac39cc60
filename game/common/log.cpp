/*
 * Forwards debug lines to the engine log, asking for the channel flag on each call and skipping an
 * empty provider, whose call would throw.
 */
#include "game/common/log.h"

#include "engine/core/log.h"
#include "engine/platform/app_info.h"

namespace game {

bool Log::Enabled() { return engine::AppInfo::infoChannelEnabled(); }

void Log::Info(std::string_view message) {
  if (Enabled()) engine::Debug::Log(message);
}

void Log::Info(const std::function<std::string()>& messageProvider) {
  if (Enabled() && messageProvider) engine::Debug::Log(messageProvider());
}

}  // namespace game
