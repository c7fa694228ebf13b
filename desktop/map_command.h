#pragma once
#include "app/options.h"

namespace police {

// police-game map --scene NAME --out FILE.png [--size N]: the scene as its first frames leave
// it, every prop and mission site included, drawn from above onto a picture of N x N pixels.
// Nothing is saved. Returns the exit status.
int RunMapCommand(const Options& options);

}  // namespace police
