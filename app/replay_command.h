#pragma once
// police-game replay FILE: plays a recording back headless and ends with "identical through
// frame N" (exit 0) or names the first frame that differs and what differs (exit 7). A file
// that is no recording, or one of another format version, is refused (exit 2).
#include "app/options.h"
#include "app/recording_replay.h"

namespace police {

int RunReplayCommand(const Options& options, const ReplayHooks& hooks = {});

}  // namespace police
