#pragma once
namespace police {
class World;
// A small scene that shows the engine running until the game's own scenes exist.
void BuildDemoScene(World& world);
}  // namespace police
