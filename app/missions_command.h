#pragma once
#include "app/options.h"

namespace police {
// Lists the mission catalogue (index, title, objective name, reward, time limit) as a table or,
// with --json, as a JSON array. Returns the exit status.
int RunMissionsCommand(const Options& options);
}  // namespace police
