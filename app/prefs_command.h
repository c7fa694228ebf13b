#pragma once
#include "app/options.h"

namespace police {
// The save inspector: list, get, set or delete keys of an existing store. It never creates a
// store and never moves one aside. Returns the exit status.
int RunPrefsCommand(const Options& options);
}  // namespace police
