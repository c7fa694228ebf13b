#pragma once
#include "app/options.h"

namespace police {

// police-game shot: runs a scene for some frames, off screen, and writes the picture a window
// would show then (the 3D view or the map, with the screen's widgets) as a PNG. Nothing is
// saved.
int RunShotCommand(const Options& options);

}  // namespace police
