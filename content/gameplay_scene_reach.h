#pragma once
// Whether a car can get to everything the missions need: each zone and each pick-up on a road,
// and each box, rock, clearing zone, animal and pen on open ground that a car reaches from the
// roads without passing through a building. Part of the gameplay scene's content check.
#include <string>
#include <vector>

namespace police {

class World;

// The faults found, one line each; empty when everything is in reach.
std::vector<std::string> CheckMissionReach(const World& world);

}  // namespace police
