#include "content/vehicle_catalogue.h"

#include <iterator>

namespace police {

std::span<const VehicleEntry> VehicleCatalogue() {
  // Every top speed lies above the speed camera's 100 km/h, so whatever the player buys can
  // win every mission.
  static constexpr VehicleEntry kVehicles[] = {
      {"PatrolSedan", 140.0f, false, {1.9f, 1.5f, 4.6f}},
      {"Interceptor", 180.0f, false, {2.0f, 1.3f, 4.8f}},
      {"PoliceSuv", 130.0f, false, {2.1f, 1.9f, 4.9f}},
      {"PoliceMotorbike", 150.0f, true, {0.8f, 1.4f, 2.2f}},
      {"PoliceVan", 120.0f, false, {2.2f, 2.4f, 5.6f}},
      {"HighwayPursuit", 200.0f, false, {2.0f, 1.2f, 4.7f}},
      {"RiotTruck", 110.0f, false, {2.5f, 3.0f, 7.0f}},
  };
  static_assert(std::size(kVehicles) == kGarageVehicleCount);
  return kVehicles;
}

// The first vehicle is free; the van and the motorbike can also be had for rewarded videos.
std::span<const VehicleOffer> VehicleOffers() {
  static constexpr VehicleOffer kOffers[] = {
      {"Patrol Sedan", 0, false, false, 0},  {"Interceptor", 5000, true, false, 0},
      {"Police SUV", 8000, true, false, 0},  {"Police Motorbike", 10000, true, true, 3},
      {"Police Van", 12000, true, true, 5},  {"Highway Pursuit", 15000, true, false, 0},
      {"Riot Truck", 20000, true, false, 0},
  };
  static_assert(std::size(kOffers) == kGarageVehicleCount);
  return kOffers;
}

}  // namespace police
