#pragma once
// The missions played on the streets: collectables, the speed trap and the bank robbery. Their
// builders are declared with the others in content/mission_builders.h; this header adds their part
// of the gameplay scene's content check.
#include <string>
#include <vector>

namespace police {

class World;

// Faults of the street missions' objectives, one line each; empty when they are sound. Run on a
// freshly built gameplay scene, before its first frame.
std::vector<std::string> CheckStreetMissions(const World& world);

}  // namespace police
