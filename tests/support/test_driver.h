#pragma once
// Tests play the scene with the same controls as the program's autopilot.
#include "app/player_controls.h"

namespace police::testing {
using TestDriver = PlayerControls;
}  // namespace police::testing
