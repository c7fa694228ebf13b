#pragma once
// The garage's vehicles, in garage order, from the catalogue in use (content/catalogue.h).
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

// The garage, the gameplay scene's spots and both content checks hold this many vehicles; the
// catalogue check holds the data to it.
inline constexpr int kGarageVehicleCount = 7;

std::span<const VehicleEntry> VehicleCatalogue();

// What the garage asks for each vehicle, in the same order as VehicleCatalogue.
struct VehicleOffer {
  std::string_view car_name;  // shown in the garage
  int price;
  bool starts_locked;
  bool unlock_on_ads;
  int watch_total_ads;
};

std::span<const VehicleOffer> VehicleOffers();

}  // namespace police
