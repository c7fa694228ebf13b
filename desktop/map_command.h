#pragma once
#include <optional>

#include "app/options.h"
#include "desktop/top_down_view.h"
#include "platform/world.h"

namespace police {

// police-game map --scene NAME --out FILE.png [--size N]: the scene as its first frames leave
// it, every prop and mission site included, drawn from above onto a picture of N x N pixels.
// Nothing is saved. Returns the exit status.
int RunMapCommand(const Options& options);

// The view of a map of `size` pixels: the road network with its roads' width, else every
// object with a collider, with a margin around; none for a scene with neither.
std::optional<TopDownView> MapView(const World& world, int size);

}  // namespace police
