/*
 * Returns views of the vehicle and offer lists held by the catalogue in use.
 */
#include "content/vehicle_catalogue.h"

#include "content/catalogue.h"

namespace police {

std::span<const VehicleEntry> VehicleCatalogue() { return CatalogueInUse().vehicles; }

std::span<const VehicleOffer> VehicleOffers() { return CatalogueInUse().offers; }

}  // namespace police
