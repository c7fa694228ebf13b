#pragma once
// The chase missions' part of the gameplay scene's content check: checkpoint chains, follow
// and pursuit cars, and the damage source their health relies on.
#include <string>
#include <vector>

namespace police {

class World;

// The faults found, one line each; empty when the chase missions are sound. Run it on a freshly
// built scene: it looks at inactive objects too.
std::vector<std::string> CheckChaseMissions(const World& world);

}  // namespace police
