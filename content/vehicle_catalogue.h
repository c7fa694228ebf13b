#pragma once
// The garage's vehicles, in garage order: catalogue data, apart from the scene code.
#include <span>
#include <string_view>

#include "platform/math.h"

namespace police {

struct VehicleEntry {
  std::string_view name;
  float top_speed_kmh;
  bool motorbike;
  Vector3 size;  // width, height, length in metres
};

std::span<const VehicleEntry> VehicleCatalogue();

}  // namespace police
