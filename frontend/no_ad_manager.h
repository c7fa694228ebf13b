#pragma once
// The menu's ad calls while the game runs without an ad manager: each is logged and skipped.
#include <string>
#include <string_view>

#include "platform/log.h"

namespace police {

inline void LogNoAdManager(Log& log, std::string_view call) {
  log.Info("No ad manager runs: " + std::string(call) + " skipped");
}

}  // namespace police
