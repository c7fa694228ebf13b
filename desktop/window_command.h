#pragma once
#include "app/options.h"

namespace police {

// police-game window: plays the game in a window on the machine's clock, as a phone would,
// with the keyboard and mouse, or with the autopilot playing while the window shows it (then
// the keyboard takes over). The save is kept in the data directory like a play's. Returns the
// exit status.
int RunWindowCommand(const Options& options);

}  // namespace police
