#pragma once
// The content check of the gameplay scene: what its behaviours trust and do not test
// themselves. Run on a freshly built scene, before its first frame.
#include <string>
#include <vector>

namespace police {

class World;

// The faults found, one line each; empty when the scene is sound.
std::vector<std::string> CheckGameplayScene(const World& world);

}  // namespace police
