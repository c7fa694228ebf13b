#pragma once
// police-game replay FILE [--window | --out PICTURE]: the replay headless, in the window at the
// recorded pace, or with a picture of its last frame.
#include "app/options.h"

namespace police {

int RunReplayView(const Options& options);

}  // namespace police
