/*
 * Serves the mission list straight from the catalogue in use.
 */
#include "content/mission_catalogue.h"

#include "content/catalogue.h"

namespace police {

std::span<const MissionEntry> MissionCatalogue() { return CatalogueInUse().missions; }

}  // namespace police
