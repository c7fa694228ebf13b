#pragma once
// The one rule for values set on widgets and sounds: a value that is not a number is refused
// with a log line and the old value stays; the callers clamp the rest into range.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace police {

inline bool AcceptNumber(float value, Log& log, std::string_view owner, std::string_view what) {
  if (!std::isnan(value)) return true;
  log.Error(std::string(owner) + ": " + std::string(what) + " is not a number; kept as it was");
  return false;
}

inline float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace police
