#pragma once
// The content checks of the start-up and main-menu scenes: what their behaviours trust and do
// not test themselves. Run on a freshly built scene, before its first frame.
#include <string>
#include <vector>

namespace police {

class World;

// The faults found, one line each; empty when the scene is sound.
std::vector<std::string> CheckStartupScene(const World& world);
std::vector<std::string> CheckMainMenuScene(const World& world);

}  // namespace police
